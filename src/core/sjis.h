// Shift-JIS (code page 932) character primitives. This is the one place that
// knows which bytes start a double-byte character; everything that walks text
// character by character goes through these helpers.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace raku {

// 0x81-0x9F and 0xE0-0xFC start a two-byte character.
inline bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Length in bytes of the character starting at s[i]. A lead byte at the very
// end of the text (its trail byte missing) counts as a single-byte character,
// so nothing ever reads past the end.
inline std::size_t CharLen(std::string_view s, std::size_t i) {
  if (i + 1 < s.size() && IsLeadByte(static_cast<unsigned char>(s[i]))) return 2;
  return 1;
}

// Same for a NUL-terminated text: the trail byte must not be the terminator.
inline std::size_t CharLen(const char* p) {
  if (IsLeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0') return 2;
  return 1;
}

// The 16-bit code of a double-byte character (lead * 256 + trail).
inline unsigned CharCode(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]) * 256u + static_cast<unsigned char>(s[i + 1]);
}

// Byte offset of the first occurrence of `what` in `text` at or after `from`
// that starts on a character boundary, or npos.
std::size_t FindAtBoundary(std::string_view text, std::string_view what, std::size_t from = 0);

// True when `text` ends with `suffix` and the suffix starts on a character
// boundary of `text` (so "表" does not end with "\\").
bool EndsWithChar(std::string_view text, std::string_view suffix);

// Trims bytes 0x00-0x20 on both sides (blanks and control characters).
std::string_view TrimBlank(std::string_view s);
std::string TrimBlankStr(std::string_view s);

// Splits text into lines at CR LF, lone CR or lone LF. A final line break does
// not add an empty line; an empty text gives no lines.
void SplitLines(std::string_view text, std::vector<std::string>& out);

}  // namespace raku
