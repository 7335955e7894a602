// The virtual printer: each page a canvas, written as a PNG when it ends and
// painted into the job's PDF at the paper size its pixels and dpi make.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "base/encoding.h"
#include "core/messages.h"
#include "gui/cairo/cairo_canvas.h"
#include "gui/cairo/cairo_printer.h"

namespace raku {

namespace {

// A job is open while page_ is set. BeginJob opens the PDF and page 1, NewPage ends the current
// page and starts the next, and EndJob ends the last page and closes the PDF. Page() dereferences
// page_, so it is only usable while Printing() is true.
class VirtualPrinter : public PrinterDevice {
 public:
  explicit VirtualPrinter(const VirtualPrinterOptions& o) : options_(o) {}
  ~VirtualPrinter() override {
    // A job left open when the program ends is ended then: its pages stay.
    std::string why;
    if (page_) EndJob(why);
  }

  int PageWidth() const override { return options_.width; }
  int PageHeight() const override { return options_.height; }
  int Dpi() const override { return options_.dpi; }
  bool Printing() const override { return page_ != nullptr; }

  bool BeginJob(const std::string& title, std::string& why) override {
    std::error_code ec;
    std::filesystem::create_directories(options_.folder, ec);
    if (!std::filesystem::is_directory(options_.folder, ec)) {
      why = Text(Msg::PrinterOutputFailed, {FromOsPathText(options_.folder)});
      return false;
    }
    // One past the highest job number already in the folder, so files from earlier runs are not
    // overwritten.
    job_ = NextJobNumber();
    pageNumber_ = 0;
    std::string pdfPath = JobPath(".pdf");
    // PDF units are points, 1/72 inch. For example, a page 1240 pixels wide at 150 dpi becomes
    // 1240 × 72 / 150 = 595.2 points.
    double points = 72.0 / options_.dpi;
    pdf_ = cairo_pdf_surface_create(pdfPath.c_str(), options_.width * points, options_.height * points);
    if (cairo_surface_status(pdf_) != CAIRO_STATUS_SUCCESS) {
      // A failed create still returns an error surface, which has to be destroyed.
      cairo_surface_destroy(pdf_);
      pdf_ = nullptr;
      why = Text(Msg::PrinterOutputFailed, {FromOsPathText(pdfPath)});
      return false;
    }
    cairo_pdf_surface_set_metadata(pdf_, CAIRO_PDF_METADATA_TITLE, SjisToUtf8(title).c_str());
    cairo_pdf_surface_set_metadata(pdf_, CAIRO_PDF_METADATA_CREATOR, "Rakupo");
    // Page 1 starts here, so Page() is valid as soon as BeginJob returns true.
    StartPage();
    return true;
  }

  Canvas& Page() override { return *page_; }

  bool NewPage(std::string& why) override {
    // A failed PNG write returns false before the next page starts; the finished page has been
    // painted into the PDF either way.
    if (!FinishPage(why)) return false;
    StartPage();
    return true;
  }

  bool EndJob(std::string& why) override {
    bool ok = FinishPage(why);
    page_.reset();
    cairo_surface_finish(pdf_);
    // The PDF status only counts when the page went well, so a PNG failure keeps its own message
    // in why.
    if (ok && cairo_surface_status(pdf_) != CAIRO_STATUS_SUCCESS) {
      why = Text(Msg::PrinterOutputFailed, {FromOsPathText(JobPath(".pdf"))});
      ok = false;
    }
    cairo_surface_destroy(pdf_);
    pdf_ = nullptr;
    return ok;
  }

 private:
  static std::string FromOsPathText(const std::string& osPath) { return Utf8ToSjis(osPath); }

  std::string JobPath(const std::string& rest) const {
    return (std::filesystem::path(options_.folder) / ("job-" + std::to_string(job_) + rest)).string();
  }

  int NextJobNumber() const {
    int highest = 0;
    std::error_code ec;
    // Both page PNGs and PDFs count toward the highest number. Only the first 9 digits are read,
    // so stoi can't overflow: "job-12345678901.pdf" counts as 123456789.
    static const std::regex name(R"(job-(\d+)(-page-\d+\.png|\.pdf))");
    // An unreadable folder sets ec and yields no entries, and numbering then starts at 1.
    for (const auto& entry : std::filesystem::directory_iterator(options_.folder, ec)) {
      std::smatch m;
      std::string file = entry.path().filename().string();
      if (std::regex_match(file, m, name)) highest = std::max(highest, std::stoi(m[1].str().substr(0, 9)));
    }
    return highest + 1;
  }

  void StartPage() {
    ++pageNumber_;
    page_ = std::make_unique<CairoCanvas>(options_.width, options_.height, 0xFFFFFF);
  }

  bool FinishPage(std::string& why) {
    // With no page open this does nothing and reports success.
    if (!page_) return true;
    std::string png = JobPath("-page-" + std::to_string(pageNumber_) + ".png");
    bool ok = page_->SavePng(png);
    if (!ok) why = Text(Msg::PrinterOutputFailed, {FromOsPathText(png)});
    cairo_t* cr = cairo_create(pdf_);
    // Scaling by 72/dpi makes the canvas exactly fill the page size chosen in BeginJob.
    cairo_scale(cr, 72.0 / options_.dpi, 72.0 / options_.dpi);
    cairo_set_source_surface(cr, page_->Surface(), 0, 0);
    cairo_paint(cr);
    cairo_show_page(cr);
    cairo_destroy(cr);
    return ok;
  }

  VirtualPrinterOptions options_;
  int job_ = 0, pageNumber_ = 0;
  cairo_surface_t* pdf_ = nullptr;
  std::unique_ptr<Canvas> page_;
};

}  // namespace

std::unique_ptr<PrinterDevice> NewVirtualPrinterNow(const VirtualPrinterOptions& options) {
  return std::make_unique<VirtualPrinter>(options);
}

}  // namespace raku
