#include "base/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/sjis.h"

namespace raku {

namespace {

constexpr std::size_t kNumberTextLimit = 254;  // bytes of a text that ToNumber looks at

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The half-width form of a full-width character that can take part in a
// number (digits, letters for hex digits and exponents, signs, "．", "，",
// "＄", the ideographic space), or 0 when the character is left alone.
// Codes are Shift-JIS (CP932): ０ is 0x824F, Ａ 0x8260, ａ 0x8281.
char NumberCharHalf(unsigned code) {
  if (code >= 0x824F && code <= 0x8258) return static_cast<char>('0' + (code - 0x824F));
  if (code >= 0x8260 && code <= 0x8279) return static_cast<char>('A' + (code - 0x8260));
  if (code >= 0x8281 && code <= 0x829A) return static_cast<char>('a' + (code - 0x8281));
  switch (code) {
    case 0x817B:
      return '+';  // ＋
    case 0x817C:
      return '-';  // －
    case 0x8144:
      return '.';  // ．
    case 0x8143:
      return ',';  // ，
    case 0x8190:
      return '$';  // ＄
    case 0x8140:
      return ' ';  // ideographic space
    default:
      return 0;
  }
}

std::string NumberCharsToHalf(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = CharLen(s, i);
    if (len == 2) {
      if (char half = NumberCharHalf(CharCode(s, i))) {
        out += half;
        i += 2;
        continue;
      }
    }
    out.append(s.substr(i, len));
    i += len;
  }
  return out;
}

// Reads hexadecimal digits from s[i] on. Returns false when the value does
// not fit in 32 bits; `digits` receives how many digits were read.
bool ReadHex32(std::string_view s, std::size_t& i, std::int32_t& value, std::size_t& digits) {
  std::uint64_t acc = 0;
  bool fits = true;
  digits = 0;
  for (; i < s.size(); ++i) {
    int d = HexDigitValue(s[i]);
    if (d < 0) break;
    ++digits;
    acc = acc * 16 + static_cast<unsigned>(d);
    if (acc > 0xFFFFFFFFull) {
      fits = false;
      acc &= 0xFFFFFFFFull;  // keep going so the caller can skip all the digits
    }
  }
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(acc));
  return fits;
}

}  // namespace

namespace {

// The common plain forms, "123", "-45" and "6.75" (ASCII digits, an optional
// sign, an optional fraction with digits, nothing else), read without the
// copies of the general path. False for anything else.
bool ReadPlainNumber(std::string_view t, long double& out) {
  if (t.size() > kNumberTextLimit) return false;
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  std::size_t start = i;
  std::uint64_t whole = 0;
  while (i < t.size() && IsDigit(t[i])) whole = whole * 10 + static_cast<unsigned>(t[i++] - '0');
  std::size_t intDigits = i - start;
  if (intDigits == 0 || intDigits > 18) return false;
  if (i == t.size()) {
    long double v = static_cast<long double>(whole);
    out = negative ? -v : v;
    return true;
  }
  if (t[i] != '.') return false;
  std::size_t fracStart = ++i;
  while (i < t.size() && IsDigit(t[i])) ++i;
  if (i == fracStart || i != t.size()) return false;
  long double v = 0;
  auto res = std::from_chars(t.data() + start, t.data() + t.size(), v, std::chars_format::fixed);
  if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return false;
  out = negative ? -v : v;
  return true;
}

}  // namespace

long double ToNumber(std::string_view text) {
  std::string_view trimmed = TrimBlank(text);
  if (trimmed.empty()) return 0;
  if (long double plain; ReadPlainNumber(trimmed, plain)) return plain;
  if (trimmed.size() > kNumberTextLimit) trimmed = trimmed.substr(0, kNumberTextLimit);

  std::string half = NumberCharsToHalf(trimmed);
  std::string s;
  s.reserve(half.size());
  for (char c : half)
    if (c != ',') s += c;  // "," cannot be a trail byte, so this is safe on Shift-JIS
  std::string_view t = TrimBlank(s);

  if (!t.empty() && t[0] == '$') {
    // The whole text must be a hexadecimal 32-bit number.
    std::size_t i = 1, digits = 0;
    std::int32_t value = 0;
    bool fits = ReadHex32(t, i, value, digits);
    if (!fits || digits == 0 || i != t.size()) return 0;
    return value;
  }

  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::size_t start = i;
  std::size_t intDigits = 0, fracDigits = 0;
  while (i < t.size() && IsDigit(t[i])) ++i, ++intDigits;
  bool exponentAllowed = false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, ++fracDigits;
    exponentAllowed = fracDigits > 0 && i < t.size() && (t[i] == 'E' || t[i] == 'e');
  } else {
    // Without a fraction "1e5" is just 1, but the upper-case form that
    // NumberText writes ("1E15", "1E-6") must read back as the same number.
    exponentAllowed = intDigits > 0 && i < t.size() && t[i] == 'E';
  }
  if (exponentAllowed) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    std::size_t expStart = j;
    while (j < t.size() && IsDigit(t[j])) ++j;
    if (j > expStart) i = j;  // an "E" without digits is not part of the number
  }
  if (intDigits == 0 && fracDigits == 0) return 0;

  std::string prefix(t.substr(start, i - start));
  if (prefix.back() == '.') prefix.pop_back();  // "5." reads as 5
  if (prefix.front() == '.') prefix.insert(prefix.begin(), '0');
  long double value = 0;
  auto res = std::from_chars(prefix.data(), prefix.data() + prefix.size(), value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone on overflow and underflow: decide by the exponent.
    std::size_t ePos = prefix.find_first_of("Ee");
    bool tiny = ePos != std::string::npos && prefix[ePos + 1] == '-';
    value = tiny ? 0.0L : std::numeric_limits<long double>::infinity();
  }
  return negative ? -value : value;
}

std::string NumberText(long double x) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  if (x == 0) return "0";  // also for -0
  // Whole numbers below 10^15 are their own digits: no rounding to do.
  if (std::int64_t whole; SmallWholeOf(x, whole)) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, whole);
    return std::string(buf, res.ptr);
  }

  // Round to 15 significant digits: "d.ddddddddddddde±X".
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14Le", x);
  std::string_view sci(buf);
  bool negative = sci[0] == '-';
  if (negative) sci.remove_prefix(1);
  std::size_t ePos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, ePos))
    if (c != '.') digits += c;
  int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent <= 14 && exponent >= -5) {
    if (exponent >= 0) {
      std::size_t intLen = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= intLen) {
        out += digits;
        out.append(intLen - digits.size(), '0');
      } else {
        out += digits.substr(0, intLen);
        out += '.';
        out += digits.substr(intLen);
      }
    } else {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    }
  } else {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);  // "-" only when negative, no leading zeros
  }
  return out;
}

std::string IntText(std::int64_t x) { return std::to_string(x); }

std::string GuessType(std::string_view text) {
  if (text.empty()) return "";
  return text[0] == '$' || IsDigit(text[0]) ? "e" : "s";
}

std::string ReadNumberLiteral(const char*& p) {
  const char* q = p;
  char sign = 0;
  if (*q == '+' || *q == '-') sign = *q++;

  if (*q == '$') {
    ++q;
    const char* end = q;
    while (HexDigitValue(*end) >= 0) ++end;
    std::string_view rest(q, static_cast<std::size_t>(end - q));
    std::size_t i = 0, digits = 0;
    std::int32_t value = 0;
    // A literal wider than 32 bits reads as 0, as ToNumber reads such a text.
    if (!ReadHex32(rest, i, value, digits)) value = 0;
    p = q + i;
    std::int64_t v = value;
    if (sign == '-') return std::to_string(-v);  // "-$FFFFFFFF" is 1, not "--1"
    if (sign == '+' && v >= 0) return "+" + std::to_string(v);
    return std::to_string(v);
  }

  if (!IsDigit(*q)) return "";  // not a number literal: p stays where it was
  while (IsDigit(*q)) ++q;
  if (q[0] == '.' && IsDigit(q[1])) {
    ++q;
    while (IsDigit(*q)) ++q;
    if (*q == 'E' || *q == 'e') {
      const char* e = q + 1;
      if (*e == '+' || *e == '-') ++e;
      if (IsDigit(*e)) {
        while (IsDigit(*e)) ++e;
        q = e;
      }
    }
  }
  std::string literal(p, static_cast<std::size_t>(q - p));
  p = q;
  return literal;
}

// "12", "-3", "0.5": a number text that the calculator reads back as exactly
// this one number term.
bool IsPlainNumberText(std::string_view v) {
  std::size_t i = !v.empty() && v[0] == '-' ? 1 : 0;
  std::size_t digits = i;
  while (i < v.size() && IsDigit(v[i])) ++i;
  if (i == digits) return false;
  if (i == v.size()) return true;
  if (v[i] != '.') return false;
  std::size_t frac = ++i;
  while (i < v.size() && IsDigit(v[i])) ++i;
  return i > frac && i == v.size();
}

bool IsWholeNumberText(std::string_view v) {
  if (v.empty() || v.size() > 15 || (v.size() > 1 && v[0] == '0')) return false;
  for (char c : v)
    if (!IsDigit(c)) return false;
  return true;
}

bool WholeNumberOfText(std::string_view v, std::int64_t& out) {
  if (!IsWholeNumberText(v)) return false;
  std::int64_t n = 0;
  for (char c : v) n = n * 10 + (c - '0');
  out = n;
  return true;
}

std::int64_t TruncInt(long double x) {
  if (std::int64_t whole; SmallWholeOf(x, whole)) return whole;
  if (std::isnan(x)) return 0;
  constexpr long double kTwo63 = 9223372036854775808.0L;
  if (x >= kTwo63) return std::numeric_limits<std::int64_t>::max();
  if (x <= -kTwo63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(x);
}

std::int64_t StrictInteger(std::string_view text, std::int64_t fallback) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
  std::string_view s = text.substr(b, e - b);
  if (s.empty()) return fallback;
  std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size()) return fallback;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return fallback;
    v = v * 10 + (s[i] - '0');
    if (v > 0x80000000LL) return fallback;
  }
  if (s[0] == '-') v = -v;
  if (v > 0x7FFFFFFF || v < -0x80000000LL) return fallback;
  return v;
}

}  // namespace raku
