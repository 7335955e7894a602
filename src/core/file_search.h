// Where a file name given to a reading command is looked for.
#pragma once
#include <string>

namespace raku {

class TRakuBase;

// The file search of the reading commands: a name with a folder of its own
// (absolute, or holding ":") is used as it is; otherwise the first of the
// working folder, the main script's folder, the interpreter's folder and the
// running script's folder where the name exists (as anything but a folder);
// if none has it, the name unchanged. Commands that write or delete never
// search: they act on the name relative to the working folder.
std::string FindFileForReading(TRakuBase& r, const std::string& name);
// The same, after asking the packed-files store: a file the running program
// carries is read from its extracted copy.
std::string FindFileOrPacked(TRakuBase& r, const std::string& name);

}  // namespace raku
