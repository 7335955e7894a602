// Text <-> number conversions shared by every numeric argument, the
// calculator and the arithmetic commands. Numbers are long double (80-bit
// on x86-64) and are written with 15 significant digits.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace raku {

// Text to number: trims, converts full-width digits and signs to ASCII (first
// 254 bytes), drops ",", reads "$hex" as a 32-bit signed integer, else the
// longest numeric prefix (an exponent only after a fraction). Never fails:
// no digits gives 0.
long double ToNumber(std::string_view text);

// Number to text: fixed notation with at most 15 significant digits when the
// integer part has at most 15 digits and |x| >= 0.00001, else "1E15" /
// "1.5E-6" style; trailing zeros and a trailing "." removed; "0" for zero.
std::string NumberText(long double x);

// Integer results computed as integers: plain decimal digits.
std::string IntText(std::int64_t x);

// "" -> "", first byte "$" or a digit -> "e", else "s".
std::string GuessType(std::string_view text);

// Reads a number literal at p (optional sign, "$hex", or digits with an
// optional fraction and, only after a fraction, an exponent). Returns the
// literal's text ("$FF" becomes "255"; other literals stay as written) and
// advances p past it.
std::string ReadNumberLiteral(const char*& p);

// A text that is a whole 32-bit integer ("12", "-3", blanks around allowed);
// `fallback` for anything else (fractions, words, out of range).
std::int64_t StrictInteger(std::string_view text, std::int64_t fallback);

// "12", "-3", "0.5": optional minus, digits, optional fraction with digits;
// a number text that the calculator reads back as exactly this one term.
bool IsPlainNumberText(std::string_view v);

// When x is a whole number below 10^15 in size, that number: its text is its
// own digits, which read back as exactly this number. Worked out through
// double, which holds every such number exactly: a cast of a long double to
// an integer (or truncl) changes the x87 control word twice, which costs more
// than the arithmetic around it.
inline bool SmallWholeOf(long double x, std::int64_t& out) {
  if (!(x > -1e15L && x < 1e15L)) return false;  // NaN too
  const auto d = static_cast<double>(x);
  if (static_cast<long double>(d) != x) return false;  // bits beyond a double's: a fraction
  const auto w = static_cast<std::int64_t>(d);
  if (static_cast<double>(w) != d) return false;  // a fraction
  out = w;
  return true;
}

inline bool IsExactWhole(long double x) {
  std::int64_t whole;
  return SmallWholeOf(x, whole);
}

// Digits that are such a number's own text, as NumberText writes it: no
// sign, no leading zero, fewer than 16 digits ("0", "42"; not "007").
bool IsWholeNumberText(std::string_view v);
// The number of such digits; false for any other text.
bool WholeNumberOfText(std::string_view v, std::int64_t& out);

// Truncates toward zero into 64 bits, saturating at the ends; NaN gives 0.
std::int64_t TruncInt(long double x);

}  // namespace raku
