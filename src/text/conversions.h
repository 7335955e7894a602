// Character and code conversions of Shift-JIS text: width, letter case,
// hiragana and katakana, the source-normalising map, EUC-JP / JIS / Shift_JIS
// with automatic detection, Base64, MIME header words and mailbox messages.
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

// ---- width, case, kana (width_case_kana.cpp)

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

// ---- code pages (code_pages.cpp)

// What DetectCode finds.
enum CodeKind : int {
  kCodeAscii = 0,      // only 7-bit bytes
  kCodeRaw = 1,        // binary data (a byte below 8, or 255)
  kCodeJis = 2,        // ESC $ B
  kCodeJisOld = 3,     // ESC $ @
  kCodeEuc = 4,
  kCodeSjis = 5,
  kCodeEucOrSjis = 6,  // undecided
};
int DetectCode(std::string_view text);

// Characters that have no form in the target become "?". JIS output opens
// two-byte runs with ESC $ B and closes them with ESC ( J before every
// single byte and at the end.
std::string SjisToEuc(std::string_view sjis);
std::string EucToSjis(std::string_view euc);
std::string SjisToJis(std::string_view sjis);
std::string JisToSjis(std::string_view jis);
std::string EucToJis(std::string_view euc);
std::string JisToEuc(std::string_view jis);

// The target of a detected conversion.
enum class CodePage { Sjis, Euc, Jis };
// Converts from the detected encoding to `target`; ASCII, raw data, an
// undecided text and a text already in the target come back unchanged.
std::string ConvertDetected(std::string_view text, CodePage target);
// Converts between two named code pages without detection.
std::string ConvertCodePage(std::string_view text, CodePage from, CodePage to);

// ---- Base64, MIME header words, mailbox texts (base64_mime.cpp)

std::string Base64Encode(std::string_view bytes);
// CR and LF are skipped; false (and `out` empty) for any other character
// outside the alphabet or a malformed end.
bool Base64Decode(std::string_view text, std::string& out);
// Every run of double-byte characters becomes "=?ISO-2022-JP?B?...?=".
std::string MimeHeaderEncode(std::string_view text);
// Decodes the ISO-2022-JP B-words, converts the result to Shift-JIS and cuts
// it at the first byte that is no character of a text. False on a malformed
// word.
bool MimeHeaderDecode(std::string_view text, std::string& out);
// Takes the first message (through the line that is exactly ".") from the
// mailbox text; `box` keeps the rest.
std::string TakeMbxMessage(std::string& box);

// ---- the command families, in their order of registration
extern const Family kWidthCaseKanaFamily;
extern const Family kCodePagesFamily;
extern const Family kBase64MimeFamily;

}  // namespace raku
