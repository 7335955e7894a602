// EUC-JP, JIS and Shift_JIS, with detection of the encoding of a text.
// Every function takes and returns Shift-JIS bytes (or the bytes of the
// target encoding) and never reads past the end of its input: a lead byte at
// the very end is one single-byte character.
#pragma once
#include <string>
#include <string_view>

#include "core/registry.h"

namespace raku {

// What DetectCode finds.
enum CodeKind : int {
  kCodeAscii = 0,   // only 7-bit bytes
  kCodeRaw = 1,     // binary data (a byte below 8, or 255)
  kCodeJis = 2,     // ESC $ B
  kCodeJisOld = 3,  // ESC $ @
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

extern const Family kCodePagesFamily;

}  // namespace raku
