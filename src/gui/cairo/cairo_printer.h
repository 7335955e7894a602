// The virtual printer of gui/printer.h, as the canvas module makes it.
#pragma once
#include <memory>

#include "gui/printer.h"

namespace raku {

std::unique_ptr<PrinterDevice> NewVirtualPrinterNow(const VirtualPrinterOptions& options);

}  // namespace raku
