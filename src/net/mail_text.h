// The texts of a received mail as Shift-JIS: header values with their
// encoded words, parameters of structured headers, and the bytes of text
// parts in their stated character set. Japanese sets go through the
// converters of the code-page family (which know the code page's extra
// characters, such as ①); other sets through iconv to UTF-8 first.
#pragma once
#include <string>
#include <string_view>

namespace raku {

// Bytes in the MIME character set `charset` (any letter case) as Shift-JIS.
// An empty or ASCII set, and one that is not known, leaves the encoding to
// detection (JIS, EUC-JP, Shift-JIS, or UTF-8 when the bytes are that).
std::string CharsetToSjisText(std::string_view bytes, std::string_view charset);

// A header's value as it came (folded, with the blank after the colon) as
// one line: encoded words ("=?set?B?...?=" and "=?set?Q?...?=") decoded,
// the blanks between two of them dropped, other 8-bit text converted from
// its detected encoding, control characters made blanks, the ends trimmed.
std::string HeaderText(std::string_view raw);

// The value of the parameter `name` (any letter case) of a structured
// header such as Content-Type or Content-Disposition, as Shift-JIS:
// RFC 2231's charset'language'%XX form with its numbered continuations, or
// a token or quoted string whose encoded words are decoded. False when the
// header has no such parameter.
bool HeaderParameter(std::string_view raw, std::string_view name, std::string& out);

}  // namespace raku
