// Modules: the parts of the program that need heavy libraries (networking,
// archives, databases, the canvas, the desktop) are shared objects carried
// inside the executable and loaded the first time something needs them, so
// a script that never uses them never pays for their libraries at start-up.
#pragma once
#include <string>

namespace raku {

// The module `name` (rakupo-<name>.so), loaded once; raises a script error
// (EPlain) saying why when it cannot be loaded.
void* OpenModule(const char* name);
// The same without raising: nullptr, with the reason in `error`.
void* TryOpenModule(const char* name, std::string& error);
// A symbol of a loaded module; raises a script error when it is missing.
void* ModuleSymbol(void* module, const char* symbol);

}  // namespace raku
