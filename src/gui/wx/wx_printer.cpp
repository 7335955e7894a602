#include "gui/wx/wx_printer.h"

#include <cairo.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <stdlib.h>
#include <wx/window.h>

#include <filesystem>

#include "base/encoding.h"
#include "core/messages.h"
#include "os/temp_folder.h"

namespace raku {

namespace {

GtkWindow* NativeParent(wxWindow* w) { return w ? GTK_WINDOW(w->GetHandle()) : nullptr; }

void OnBeginPrint(GtkPrintOperation* op, GtkPrintContext*, gpointer data) {
  gtk_print_operation_set_n_pages(op, static_cast<WxPrinter*>(data)->PageCount());
}

// Page n (from 0) of the job, painted from its picture at the context's
// points (the unit set below).
void OnDrawPage(GtkPrintOperation*, GtkPrintContext* context, gint n, gpointer data) {
  auto* printer = static_cast<WxPrinter*>(data);
  // The virtual printer numbers its jobs; this folder only ever holds one.
  std::string png = printer->Folder() + "/job-1-page-" + std::to_string(n + 1) + ".png";
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_t* cr = gtk_print_context_get_cairo_context(context);
    cairo_save(cr);
    cairo_scale(cr, 72.0 / WxPrinter::kDpi, 72.0 / WxPrinter::kDpi);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_surface_destroy(s);
}

}  // namespace

WxPrinter::WxPrinter(std::function<wxWindow*()> parent) : parent_(std::move(parent)) {
  // A4 until the set-up dialog says otherwise, as the virtual printer.
  pageSetup_ = gtk_page_setup_new();
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_page_setup_set_paper_size(pageSetup_, a4);
  gtk_paper_size_free(a4);
}

WxPrinter::~WxPrinter() {
  std::string why;
  // A job left open when the program ends is printed then, as the virtual
  // printer keeps its pages.
  if (pages_) EndJob(why);
  if (settings_) g_object_unref(settings_);
  g_object_unref(pageSetup_);
}

bool WxPrinter::Setup() {
  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, NativeParent(parent_()));
  auto* chooser = GTK_PRINT_UNIX_DIALOG(dialog);
  if (settings_) gtk_print_unix_dialog_set_settings(chooser, settings_);
  gtk_print_unix_dialog_set_page_setup(chooser, pageSetup_);
  gtk_print_unix_dialog_set_embed_page_setup(chooser, TRUE);
  // Its own modal loop: no script code runs while it is open.
  bool ok = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
  if (ok) {
    if (settings_) g_object_unref(settings_);
    settings_ = gtk_print_unix_dialog_get_settings(chooser);  // a new reference
    GtkPrinter* chosen = gtk_print_unix_dialog_get_selected_printer(chooser);
    if (chosen) gtk_print_settings_set_printer(settings_, gtk_printer_get_name(chosen));
    // "Print to File" and its kind: GTK prints to them only from its own
    // dialog, so the job is written to the file named there.
    toFile_ = chosen && gtk_printer_is_virtual(chosen);
    GtkPageSetup* setup = gtk_print_unix_dialog_get_page_setup(chooser);
    g_object_unref(pageSetup_);
    pageSetup_ = gtk_page_setup_copy(setup);
  }
  gtk_widget_destroy(dialog);
  return ok;
}

int WxPrinter::PageWidth() const {
  return static_cast<int>(gtk_page_setup_get_page_width(pageSetup_, GTK_UNIT_INCH) * kDpi);
}

int WxPrinter::PageHeight() const {
  return static_cast<int>(gtk_page_setup_get_page_height(pageSetup_, GTK_UNIT_INCH) * kDpi);
}

bool WxPrinter::Printing() const { return pages_ && pages_->Printing(); }

bool WxPrinter::BeginJob(const std::string& title, std::string& why) {
  const std::string& temp = PrivateTempFolder();
  std::string pattern = (temp.empty() ? std::string("/tmp/") : temp) + "print-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    why = Text(Msg::PrinterOutputFailed, {Utf8ToSjis(pattern)});
    return false;
  }
  folder_ = pattern;
  VirtualPrinterOptions options;
  options.folder = folder_;
  options.width = std::max(1, PageWidth());
  options.height = std::max(1, PageHeight());
  options.dpi = kDpi;
  pages_ = NewVirtualPrinter(options);
  title_ = title;
  pageCount_ = 1;
  if (pages_->BeginJob(title, why)) return true;
  pages_.reset();
  return false;
}

Canvas& WxPrinter::Page() { return pages_->Page(); }

bool WxPrinter::NewPage(std::string& why) {
  if (!pages_->NewPage(why)) return false;
  ++pageCount_;
  return true;
}

bool WxPrinter::EndJob(std::string& why) {
  bool ok = pages_->EndJob(why);
  pages_.reset();
  if (ok) {
    GtkPrintOperation* op = gtk_print_operation_new();
    if (settings_) gtk_print_operation_set_print_settings(op, settings_);
    gtk_print_operation_set_default_page_setup(op, pageSetup_);
    gtk_print_operation_set_job_name(op, SjisToUtf8(title_).c_str());
    gtk_print_operation_set_unit(op, GTK_UNIT_POINTS);
    g_signal_connect(op, "begin-print", G_CALLBACK(OnBeginPrint), this);
    g_signal_connect(op, "draw-page", G_CALLBACK(OnDrawPage), this);
    GtkPrintOperationAction action = GTK_PRINT_OPERATION_ACTION_PRINT;
    gchar* file = nullptr;
    if (toFile_) {
      const gchar* uri = gtk_print_settings_get(settings_, GTK_PRINT_SETTINGS_OUTPUT_URI);
      file = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
      if (file) {
        // Written as PDF, whatever format the dialog offered.
        gtk_print_operation_set_export_filename(op, file);
        action = GTK_PRINT_OPERATION_ACTION_EXPORT;
      }
    }
    GError* error = nullptr;
    GtkPrintOperationResult result = gtk_print_operation_run(op, action, NativeParent(parent_()), &error);
    g_free(file);
    // Without a dialog a cancelled job is a printer that could not be found.
    if (result == GTK_PRINT_OPERATION_RESULT_ERROR || result == GTK_PRINT_OPERATION_RESULT_CANCEL) {
      why = Text(Msg::PrinterJobFailed, {title_});
      if (error) why += Utf8ToSjis(std::string(" ") + error->message);
      ok = false;
    }
    if (error) g_error_free(error);
    g_object_unref(op);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
  return ok;
}

}  // namespace raku
