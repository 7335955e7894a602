// The printer the printing commands draw on: pages of a size in device
// pixels, one job at a time. Pages are canvases, drawn by the same code as
// the window's. The console host prints to a virtual printer that writes
// every page as a PNG and each job as one PDF; a window host may install a
// device of its own (the desktop's printing) through SetPrinterDevice.
#pragma once
#include <memory>
#include <string>

namespace raku {

class TRakuBase;
class Canvas;

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;
  // Dots per inch of the page: text sizes in points scale by it.
  virtual int Dpi() const = 0;
  virtual bool Printing() const = 0;
  // Begins a job with its first page; false with the reason in `why`
  // (Shift-JIS).
  virtual bool BeginJob(const std::string& title, std::string& why) = 0;
  // The page being drawn (only while printing).
  virtual Canvas& Page() = 0;
  // Ends the page and starts the next one.
  virtual bool NewPage(std::string& why) = 0;
  // Ends the last page and the job.
  virtual bool EndJob(std::string& why) = 0;
};

// Where the virtual printer writes and how large its pages are.
struct VirtualPrinterOptions {
  std::string folder = "rakupo-print";         // an OS path
  int width = 4961, height = 7016, dpi = 600;  // A4 at 600 dpi
};
// The virtual printer: in the folder, job-N-page-M.png for every page and
// job-N.pdf for the whole job, N one more than the highest job there.
std::unique_ptr<PrinterDevice> NewVirtualPrinter(const VirtualPrinterOptions& options);

// The printer of an interpreter: the device installed, or else a virtual
// printer with the options given (the defaults when none were).
void SetVirtualPrinterOptions(TRakuBase& r, const VirtualPrinterOptions& options);
void SetPrinterDevice(TRakuBase& r, std::unique_ptr<PrinterDevice> device);
PrinterDevice& PrinterOf(TRakuBase& r);

// "WxH" or "WxH@DPI" (both sizes in pixels) of --page; false when malformed.
bool ParsePageOption(const std::string& text, VirtualPrinterOptions& options);

}  // namespace raku
