#include "app/window_host.h"

#include <dlfcn.h>

#include <cstdlib>

#include "os/platform.h"

namespace raku {

namespace {

// The module's entry: a new window host, or null with the reason.
using OpenFunction = Host* (*)(const char* programName, std::string* why);

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

bool DisplayNamed() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

std::unique_ptr<Host> OpenWindowHost(const char* programName, std::string& why) {
  std::string path = ExecutableFolder() + "rakupo-wx.so";
  // Never closed: a toolkit cannot be unloaded while the process lives.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* error = dlerror();
    why = error ? error : path + ": cannot be loaded";
    return nullptr;
  }
  auto open = reinterpret_cast<OpenFunction>(dlsym(module, "rakupo_open_window_host"));
  if (!open) {
    why = path + ": not a window host module";
    return nullptr;
  }
  return std::unique_ptr<Host>(open(programName, &why));
}

}  // namespace raku
