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
constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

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

// ---- characters and positions
// Positions below are 0-based byte offsets unless a name says otherwise; a
// "character index" counts characters from 0.

// True when byte offset i of s starts a character (walking from the start).
bool IsCharStart(std::string_view s, std::size_t i);

// The character (one or two bytes) starting at byte offset i.
inline std::string_view CharAt(std::string_view s, std::size_t i) { return s.substr(i, CharLen(s, i)); }

// True when the character at byte offset i is a two-byte one.
inline bool IsDoubleByteAt(std::string_view s, std::size_t i) { return CharLen(s, i) == 2; }

// Number of characters. A lead byte that is the last byte counts as one.
std::size_t CharCount(std::string_view s);

// Byte offset where the character with index `index` starts; s.size() when
// the text has no more characters.
std::size_t CharOffset(std::string_view s, std::size_t index);

// Index of the character that holds byte offset `offset` (the trail byte of a
// two-byte character belongs to that character); CharCount(s) at the end.
std::size_t CharIndexAt(std::string_view s, std::size_t offset);

// The largest character boundary that is not above `limit`: a cut there
// never splits a two-byte character.
std::size_t BoundaryAtOrBefore(std::string_view s, std::size_t limit);

// The n-th character (1-based), or empty when the text has no such character.
std::string_view NthChar(std::string_view s, long long n);

// The characters with 1-based index i, from <= i <= from + count - 1 (a from
// below 1 shortens the result; a count of 0 or less gives "").
std::string_view CharMid(std::string_view s, long long from, long long count);
// The first / last n characters ("" for n <= 0, the whole text when n is larger).
std::string_view CharLeft(std::string_view s, long long n);
std::string_view CharRight(std::string_view s, long long n);

// ---- searching and replacing (matches only at character starts)

// 1-based byte position of the first occurrence of `needle` that begins at a
// character boundary at or after byte position `start` (1-based; below 1
// counts as 1), or 0. An empty needle is never found.
std::size_t BytePos(std::string_view needle, std::string_view text, long long start = 1);

// Number of non-overlapping occurrences, counted from the left (0 for an
// empty word).
std::size_t CountOccurrences(std::string_view text, std::string_view word);

// Every non-overlapping occurrence of `find` replaced by `repl`, left to right;
// the search resumes after the match, so inserted text is never searched. An
// empty `find` leaves the text unchanged.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view repl);

// Only the n-th occurrence (1-based) replaced; unchanged when there are fewer
// than n, when n < 1 or when `find` is empty.
std::string ReplaceNth(std::string_view text, std::string_view find, std::string_view repl, long long n);

// ---- cutting

struct CutPieces {
  std::string head;  // the text before the delimiter
  std::string rest;  // the text after it
};

// Splits at the first occurrence of `delimiter`; when it does not occur the
// head is the whole text and the rest is empty.
CutPieces CutAt(std::string_view delimiter, std::string_view text);

// The text from `cursor` up to the next occurrence of `delimiter`; the cursor
// moves past the delimiter, or to the end. An empty delimiter reads the rest.
std::string ReadUntil(std::string_view delimiter, std::string_view text, std::size_t& cursor);

// As ReadUntil, but an `escape` byte that is not the last character is copied
// together with the character after it, so an escaped delimiter does not end
// the piece (the escape byte stays in the piece).
std::string ReadUntilEscaped(std::string_view delimiter, std::string_view text, std::size_t& cursor,
                             char escape);

// Trims bytes 0x00-0x20 on both sides (blanks and control characters).
std::string_view TrimBlank(std::string_view s);
std::string TrimBlankStr(std::string_view s);

// Splits text into lines at CR LF, lone CR or lone LF. A final line break does
// not add an empty line; an empty text gives no lines.
void SplitLines(std::string_view text, std::vector<std::string>& out);

}  // namespace raku
