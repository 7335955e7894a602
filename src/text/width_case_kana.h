// Width, letter case, hiragana and katakana, and the source-normalising map.
// Every function takes and returns Shift-JIS bytes (or the bytes of the
// target encoding) and never reads past the end of its input: a lead byte at
// the very end is one single-byte character.
#pragma once
#include <string>
#include <string_view>

#include "base/halfwidth.h"
#include "core/registry.h"

namespace raku {

// 0x40-0x7E and 0x80-0xFC may follow a lead byte in a valid character.
inline bool IsSjisTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Every character with a half-width form to it: full-width ASCII letters,
// digits and symbols (also ” ’ ‘ ￥ ＼), the full-width blank, katakana (a
// voiced one becomes two half-width characters), 。「」、・ー゛゜.
std::string ToHalfWidth(std::string_view text);
// Every character with a full-width form to it: ASCII (the backslash becomes
// ￥) and half-width katakana; a half-width voicing mark after a letter that
// takes it is merged (ｶﾞ becomes ガ).
std::string ToFullWidth(std::string_view text);
// Full-width letters, digits and a fixed set of symbols to half width, and
// half-width katakana to full width one byte at a time (marks stay separate).
std::string AlnumToHalf(std::string_view text);
// Letters to upper or lower case: ASCII, full-width Latin, Greek, Cyrillic.
std::string ToUpperCase(std::string_view text);
std::string ToLowerCase(std::string_view text);
// Full-width katakana to hiragana and back (ヴ ヵ ヶ have no hiragana in
// code page 932 and stay); ヽヾ and ゝゞ follow along.
std::string ToHiragana(std::string_view text);
std::string ToKatakana(std::string_view text);
// Half-width katakana (and ｡｢｣､･ｰﾞﾟ) at text[i] to full width; a following
// voicing mark is merged when `mergeMarks` and the letter takes it. Appends
// to `out` and returns the number of bytes used (1 or 2).
std::size_t AppendFullWidthKana(std::string_view text, std::size_t i, bool mergeMarks, std::string& out);

// The program's source-normalising map: full-width letters, digits, symbols
// and brackets to the ASCII the statement reader understands.
inline std::string ConvToHalf(std::string_view text) { return ConvertSourceChars(text); }

extern const Family kWidthCaseKanaFamily;

}  // namespace raku
