// The desktop's printer in the window host, through GTK printing (the
// toolkit's own print classes want to run the whole job from their dialog,
// which a script that draws page by page cannot do). A script draws its
// pages on canvases as for every printer (the virtual printer keeps them as
// pictures in the process's temporary folder); when the job ends, GTK asks
// for each page and it is painted into the Cairo context GTK gives for it,
// on the printer and paper chosen in the set-up dialog.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "gui/printer.h"

class wxWindow;
typedef struct _GtkPrintSettings GtkPrintSettings;
typedef struct _GtkPageSetup GtkPageSetup;

namespace raku {

class WxPrinter : public PrinterDevice {
 public:
  // Pages are laid out at this many dots per inch: fine enough for text,
  // small enough to keep a page in memory (A4 is 2480x3508).
  static constexpr int kDpi = 300;

  explicit WxPrinter(std::function<wxWindow*()> parent);
  ~WxPrinter() override;
  WxPrinter(const WxPrinter&) = delete;
  WxPrinter& operator=(const WxPrinter&) = delete;

  // The set-up dialog: the printer and its paper. False when cancelled.
  bool Setup();

  int PageWidth() const override;
  int PageHeight() const override;
  int Dpi() const override { return kDpi; }
  bool Printing() const override;
  bool BeginJob(const std::string& title, std::string& why) override;
  Canvas& Page() override;
  bool NewPage(std::string& why) override;
  bool EndJob(std::string& why) override;

  // For the page callbacks.
  const std::string& Folder() const { return folder_; }
  int PageCount() const { return pageCount_; }

 private:
  std::function<wxWindow*()> parent_;
  GtkPrintSettings* settings_ = nullptr;  // the printer chosen; null: the default one
  GtkPageSetup* pageSetup_ = nullptr;     // its paper
  bool toFile_ = false;                   // the printer chosen writes a file
  std::unique_ptr<PrinterDevice> pages_;  // the job's pages, while printing
  std::string folder_;                    // where they are kept (OS path)
  std::string title_;
  int pageCount_ = 0;
};

}  // namespace raku
