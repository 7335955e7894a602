// INI setting files as the platform's profile routines read and write them.
// Section and key names match without ASCII case (two-byte characters match
// exactly); blanks around names and values are dropped; the first match
// wins; a value in matching quotes loses them when read. A write changes only
// the line of its key (or adds one line, or a section at the end): comments
// and every other line stay byte for byte. New lines end in CR LF.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace raku {

using IniEntries = std::vector<std::pair<std::string, std::string>>;

// Looks `key` up in `[section]` of an INI text; false when absent.
bool IniLookup(std::string_view text, std::string_view section, std::string_view key, std::string& value);
// The INI text with each key of `entries` set in `[section]`: its line
// replaced, or a line added at the end of the section (before its trailing
// blank lines), the section added at the end when missing. A value is taken
// up to its first line break.
std::string IniAssign(std::string_view text, std::string_view section, const IniEntries& entries);

// The file's text: false when it exists but cannot be read (a missing file
// reads as empty).
bool ReadIniText(const std::string& sjisPath, std::string& text);
// Sets keys in the file at once on the disk, safe against other writers:
// under a lock, through a temporary file renamed over the file (over a
// symbolic link's target, never the link). The file is created when missing.
bool WriteIniValues(const std::string& sjisPath, std::string_view section, const IniEntries& entries);

// The value of `key` in `[section]` of the file at `path`, or "" when the
// file, the section or the key is missing.
std::string ReadIniValue(const std::string& path, const std::string& section, const std::string& key);

}  // namespace raku
