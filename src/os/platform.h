// What the core asks of the operating system for its built-in variables:
// folders, the OS name, the executable's location. Folder values end in "/".
#pragma once
#include <string>

namespace raku {

struct SpecialFolders {
  std::string desktop, sendTo, startup, startMenu, documents, trash, favourites;
  std::string windows, system, temp;
};

// UTF-8 paths, each ending in "/".
SpecialFolders QuerySpecialFolders();
// e.g. "Linux 6.1 (Debian 12)"
std::string QueryOsName();
// Absolute path of the running executable (UTF-8), and its folder ending in "/".
std::string ExecutablePath();
std::string ExecutableFolder();

}  // namespace raku
