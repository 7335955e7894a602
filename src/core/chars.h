// Character classes of the statement reader and the calculator (single bytes;
// double-byte characters are never delimiters).
#pragma once
#include <string_view>

#include "base/sjis.h"

namespace raku {

// Ends a word.
inline bool IsWordDelimiter(unsigned char c) {
  switch (c) {
    case '\0': case '\t': case '\r': case ' ': case '`': case 0xA4: case '"':
    case '#': case '%': case '&': case '(': case ')': case '*': case '+': case ',':
    case '-': case '/': case ':': case ';': case '<': case '=': case '>': case '?':
    case '\\': case '^':
      return true;
    default:
      return false;
  }
}

// Skipped before a token: blank, TAB, comma and the half-width comma.
inline bool IsSeparator(unsigned char c) { return c == ' ' || c == '\t' || c == ',' || c == 0xA4; }

inline bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }

inline bool IsOperatorChar(unsigned char c) {
  switch (c) {
    case '%': case '&': case '*': case '+': case '-': case '/': case '<': case '=':
    case '>': case '^': case '|':
      return true;
    default:
      return false;
  }
}

// "@@" and a terminator character open a heredoc string.
inline bool IsHeredocStart(const char* p) { return p[0] == '@' && p[1] == '@' && p[2] != '\0'; }

// A literal of any of the three kinds starts at p.
inline bool IsLiteralStart(const char* p) { return *p == '"' || *p == '`' || IsHeredocStart(p); }

inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

inline void SkipSeparators(const char*& p) {
  while (IsSeparator(static_cast<unsigned char>(*p))) ++p;
}
inline void SkipBlanks(const char*& p) {
  while (IsBlank(static_cast<unsigned char>(*p))) ++p;
}

// Reads a word as the statement reader does: up to a word delimiter, a
// double-byte character as a unit.
inline std::string_view WordAt(const char*& p) {
  const char* start = p;
  while (!IsWordDelimiter(static_cast<unsigned char>(*p))) p += CharLen(p);
  return std::string_view(start, static_cast<std::size_t>(p - start));
}

}  // namespace raku
