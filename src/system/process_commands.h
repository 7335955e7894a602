// The family of other programs: starting programs, documents, URLs and
// scripts, with or without waiting, and opening with the desktop.
#pragma once
#include <string>

#include "core/registry.h"

namespace raku {

class TRakuBase;

extern const Family kProcessFamily;

// Starts what a command text names as 起動 does (never through a shell) and
// goes on at once; a failure to start is a script error. False when nothing
// was to be started (an empty text, or the high security level).
bool StartProgram(TRakuBase& r, const std::string& commandText);

}  // namespace raku
