// Conversions between the internal Shift-JIS (CP932) text and UTF-8. These
// are used only at the edges: script loading, the terminal, file names handed
// to the OS, the window toolkit, and the UTF-8 tables of names and messages.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace raku {

// CP932 -> UTF-8. Bytes that do not convert become U+FFFD.
std::string SjisToUtf8(std::string_view sjis);
// The same; `firstUnconverted` receives the byte offset in `sjis` of the
// first byte sequence that became U+FFFD (npos when everything converted).
std::string SjisToUtf8(std::string_view sjis, std::size_t& firstUnconverted);
// UTF-8 -> CP932. Characters without a CP932 form become "?".
std::string Utf8ToSjis(std::string_view utf8);
// The same; `firstUnconverted` receives the byte offset in `utf8` of the
// first character that became "?" (npos when every character converted).
std::string Utf8ToSjis(std::string_view utf8, std::size_t& firstUnconverted);
// The same, with the offset of every character that became "?".
std::string Utf8ToSjis(std::string_view utf8, std::vector<std::size_t>& unconverted);
// Text in another character set, named as iconv names it ("ISO-8859-1"),
// as CP932: characters without a CP932 form, and bytes that are no character
// of the set, become "?". False (and `out` untouched) when the set is unknown.
bool CharsetToSjis(std::string_view text, const char* charset, std::string& out);
// Offset of the first character that is not well-formed UTF-8 (npos when the
// whole text is well-formed).
std::size_t FirstMalformedUtf8(std::string_view text);
// True when the text is well-formed UTF-8 and holds at least one non-ASCII byte.
bool IsUtf8WithNonAscii(std::string_view text);
// True when the whole text is well-formed UTF-8 (an ASCII or empty text is).
bool IsWellFormedUtf8(std::string_view text);

// CP932 -> EUC-JP in its Microsoft form (iconv "EUC-JP-MS"): the NEC and IBM
// extensions go to rows 13 and 0x8F three-byte codes, user-defined characters
// to rows 85-94. A character without an EUC-JP form becomes "?".
std::string SjisToEucJp(std::string_view sjis);
// EUC-JP (Microsoft form) -> CP932. A sequence that does not convert becomes "?".
std::string EucJpToSjis(std::string_view euc);

// A UTF-8 literal from the source code in Shift-JIS, converted once and kept:
//   static const std::string& kSore = Sj("それ");
// The pointer is the key, so pass string literals only.
const std::string& Sj(const char* utf8Literal);

}  // namespace raku
