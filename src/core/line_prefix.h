// Line prefixes of preprocessed text. The preprocessor writes the 0-based
// number of a line and ":" right after every line break that stands outside
// a string; a line break inside a string keeps no prefix, so digits and ":"
// after it are text. These scans follow the string states exactly as the
// preprocessor set them and never take string contents for a prefix.
#pragma once
#include <string>

namespace raku {

// No line number read from text goes beyond this; longer digit runs saturate.
inline constexpr int kMaxLineNumber = 999999999;

// Reads "digits:" at p (the number saturating at kMaxLineNumber). On success
// moves p past the ":" and returns true; otherwise leaves p alone.
bool ParseLinePrefix(const char*& p, int& number);

// The end of the literal that opens at p ("...", `...` or @@X...X, delimited
// as the preprocessor delimits them), or nullptr when the text ends inside
// it. A position that opens no literal is returned unchanged. Texts end at
// their NUL.
const char* SkipLiteralText(const char* p);

// The 1-based line that p (outside a literal) stands on, told by the first
// real line prefix after it, less the line breaks inside strings between p
// and that prefix; -1 when no real prefix follows.
int LineFromNextPrefix(const char* p);

// The 0-based line at `pos` in a text that starts outside any literal on
// line `firstLine`: the last real line prefix at or before `pos` (firstLine
// when there is none), plus the line breaks inside strings after it.
int LineFromLastPrefix(const std::string& text, std::size_t pos, int firstLine);

// The text as its author wrote it: every real line prefix taken out (for
// messages that quote a piece of preprocessed text).
std::string WithoutLinePrefixes(const std::string& text);

}  // namespace raku
