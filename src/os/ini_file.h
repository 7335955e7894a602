// Reading one value of an INI file (security.ini).
#pragma once
#include <string>

namespace raku {

// The value of `key` in `[section]` of the INI file at `path` (Shift-JIS
// bytes; section and key compared without ASCII case), or "" when the file,
// the section or the key is missing.
std::string ReadIniValue(const std::string& path, const std::string& section, const std::string& key);

}  // namespace raku
