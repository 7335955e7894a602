// Data appended to an executable: a packed program is the interpreter's
// executable with a combined-files container after the end of its ELF
// image. Stripping such a file cuts the container off.
#pragma once
#include <cstdint>
#include <string>

namespace raku {

// Where the ELF image of `osPath` ends: past its section and program header
// tables and the file bytes of every section and segment. 0 when the file is
// no ELF file.
std::uint64_t ElfImageEnd(const std::string& osPath);
// The bytes after the image when they start with the container's magic
// ("fMix"); false when there are none.
bool ReadAppendedData(const std::string& osPath, std::string& data);

}  // namespace raku
