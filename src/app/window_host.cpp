/*
 * Reports whether a display variable is set and opens the window host by loading the wx module and
 * calling its one entry symbol.
 */
#include "app/window_host.h"

#include <dlfcn.h>

#include <cstdlib>

#include "core/modules.h"

namespace raku {

namespace {

// The module's entry: a new window host, or null with the reason.
using OpenFunction = Host* (*)(const char* programName, std::string* why);

// Counts a variable as set only when present and non-empty, so an empty DISPLAY counts as unset.
bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

bool DisplayNamed() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

std::unique_ptr<Host> OpenWindowHost(const char* programName, std::string& why) {
  void* module = TryOpenModule("wx", why);
  if (!module) return nullptr;
  auto open = reinterpret_cast<OpenFunction>(dlsym(module, "rakupo_open_window_host"));
  if (!open) {
    why = "rakupo-wx.so is not a window host module";
    return nullptr;
  }
  return std::unique_ptr<Host>(open(programName, &why));
}

}  // namespace raku
