// The window host lives in a module of its own (rakupo-wx.so, carried by the
// executable like every module), opened only when a run wants a window: a
// console run never loads the toolkit. This is the one place that opens it.
#pragma once
#include <memory>
#include <string>

#include "core/host.h"

namespace raku {

// Whether a desktop may be there to show a window on (DISPLAY or
// WAYLAND_DISPLAY is set); whether it can really be opened only the
// window host finds out.
bool DisplayNamed();

// Loads the module and starts the window host on the display; nothing, with
// the reason in `why`, when the module cannot be loaded or the display
// cannot be opened. The module stays loaded for the life of the process.
std::unique_ptr<Host> OpenWindowHost(const char* programName, std::string& why);

}  // namespace raku
