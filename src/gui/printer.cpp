/*
 * Keeps each interpreter's printer in its family state: the options for a virtual printer and the
 * device in use. PrinterOf builds a virtual printer from the stored options on first use, so
 * options set after that change nothing until a device is installed. ParsePageOption turns --page
 * text into those options.
 */
#include "gui/printer.h"

#include <cstdio>

#include "core/raku.h"

namespace raku {

namespace {

struct PrinterHolder {
  VirtualPrinterOptions options;
  std::unique_ptr<PrinterDevice> device;
};

}  // namespace

void SetVirtualPrinterOptions(TRakuBase& r, const VirtualPrinterOptions& options) {
  r.FamilyState<PrinterHolder>().options = options;
}

void SetPrinterDevice(TRakuBase& r, std::unique_ptr<PrinterDevice> device) {
  r.FamilyState<PrinterHolder>().device = std::move(device);
}

PrinterDevice& PrinterOf(TRakuBase& r) {
  auto& holder = r.FamilyState<PrinterHolder>();
  if (!holder.device) holder.device = NewVirtualPrinter(holder.options);
  return *holder.device;
}

bool ParsePageOption(const std::string& text, VirtualPrinterOptions& options) {
  int width = 0, height = 0, dpi = 600;
  char x = 0, at = 0, rest = 0;
  // "2480x3508" scans 3 items and keeps dpi 600; "2480x3508@300" scans 5; any trailing character
  // scans 6 and is refused.
  int n = std::sscanf(text.c_str(), "%d%c%d%c%d%c", &width, &x, &height, &at, &dpi, &rest);
  bool ok = (n == 3 || (n == 5 && at == '@')) && (x == 'x' || x == 'X') && width > 0 && height > 0 && width <= 20000 &&
            height <= 20000 && dpi >= 10 && dpi <= 4800;
  if (!ok) return false;
  options.width = width;
  options.height = height;
  options.dpi = dpi;
  return true;
}

}  // namespace raku
