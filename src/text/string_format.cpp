// Wrapping with the line-start rule, trimming, okurigana removal, and
// formatting numbers and text: currency, a printf-like format, padding.
#include <cmath>
#include <cstdio>

#include "core/args.h"
#include "core/dictionary.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "core/raku.h"
#include "base/sjis.h"
#include "text/string_format.h"
#include "text/string_args.h"

namespace raku {

namespace {

// The "not found" value for FindAtBoundary results; TrimText also uses it to mean "no kept
// character seen yet".
constexpr std::size_t kNone = std::string::npos;
// Padding never makes a text longer than this.
constexpr std::int64_t kMaxPadBytes = std::int64_t{1} << 30;

// The variable's current value wins over the fallback on every call. The fallback is written in
// UTF-8 and is converted with Utf8ToSjis, so both results come back in the same encoding as other
// texts.
std::string WordValue(TRakuBase& r, const char* name, const char* fallback) {
  THashNode* n = r.Words.FindAny(Sj(name), false);
  return n ? n->Value() : Utf8ToSjis(fallback);
}

// Characters that must not begin a line. This is the default of 禁則処理の行頭禁止文字: it is registered
// below as the variable's initial value and is the fallback when the variable is missing.
const char* const kLineStartChars = "、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ";

// ---- 行揃え

class Wrapper {
 public:
  // text_ and lineStart_ are views, so the strings passed in must live until Run returns. CmdWrap
  // keeps both in locals that outlive the call.
  Wrapper(std::string_view text, std::int64_t width, std::int64_t tab, std::string_view lineStart)
      : text_(text), width_(width), tab_(tab), lineStart_(lineStart) {}

  // Walks the text one character (one or two bytes) at a time and counts col_ in bytes: a two-byte
  // character adds 2 and a tab adds tab_. Run moves out_ away, so each Wrapper is run only once.
  std::string Run() {
    while (i_ < text_.size()) {
      std::size_t len = CharLen(text_, i_);
      char c = text_[i_];
      // Each input line end ends an output line. "\r\n\n" gives two breaks: the CR takes the LF
      // with it, and the second LF breaks again.
      if (len == 1 && (c == '\r' || c == '\n')) {
        // A line end of the input; a second CR or LF right after it belongs to it.
        ++i_;
        if (i_ < text_.size() && (text_[i_] == '\r' || text_[i_] == '\n')) ++i_;
        Break();
        continue;
      }
      // A full line breaks before the next character (never at column 0,
      // where breaking would only add an empty line).
      bool full = len == 2 ? col_ > 0 && col_ + 2 > width_ : col_ >= width_;
      // When Break hung the current character, i_ has already moved past it, so the loop goes on.
      // Otherwise the line ended and the character is written at column 0. A hung character can
      // overrun the width by its own size.
      if (full && Break()) continue;
      out_.append(text_.substr(i_, len));
      i_ += len;
      col_ += len == 2 ? 2 : (c == '\t' ? tab_ : 1);
    }
    return std::move(out_);
  }

 private:
  // Ends the line. A character that must not start a line hangs at the end
  // of this one instead; returns true when it was taken that way.
  bool Break() {
    bool hung = false;
    if (i_ < text_.size()) {
      std::string_view ch = CharAt(text_, i_);
      // The character is forbidden only where it occurs in the list at a character boundary, so a
      // single byte does not match the second byte of a two-byte entry. This also runs after an
      // input line end, which moves a forbidden first character of the next input line onto the
      // end of the previous one.
      if (FindAtBoundary(lineStart_, ch) != kNone) {
        out_.append(ch);
        i_ += ch.size();
        hung = true;
      }
    }
    // Every output line ends in CRLF, whatever the input used.
    out_ += "\r\n";
    col_ = 0;
    return hung;
  }

  std::string_view text_;
  std::int64_t width_, tab_;
  std::string_view lineStart_;
  std::string out_;
  std::size_t i_ = 0;
  std::int64_t col_ = 0;
};

void CmdWrap(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::int64_t width = a.Int(1);
  // A width of zero or less returns the text unchanged.
  if (width <= 0) {
    r.SetResult(std::move(text), "s");
    return;
  }
  // The tab width and the forbidden list are read from variables on every call, so changes apply
  // to the next wrap. The tab width defaults to "8", read as a number and truncated.
  std::int64_t tab = TruncInt(ToNumber(WordValue(r, "タブ文字の個数", "8")));
  std::string lineStart = WordValue(r, "禁則処理の行頭禁止文字", kLineStartChars);
  r.SetResult(Wrapper(text, width, tab, lineStart).Run(), "s");
}

// ---- トリム

bool IsTrimChar(std::string_view s, std::size_t i) {
  // Of the two-byte characters only the full-width blank counts as blank. The single-byte blanks
  // are space, tab, CR and LF.
  if (CharLen(s, i) == 2) return CharCode(s, i) == 0x8140;  // full-width blank
  char c = s[i];
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string TrimText(std::string_view text) {
  std::string_view s = TrimBlank(text);
  std::size_t b = kNone, e = 0;
  // Interior blanks are kept: b is the start of the first kept character and e the end of the last
  // one. A text of blanks only gives an empty result.
  for (std::size_t i = 0; i < s.size(); i += CharLen(s, i)) {
    if (IsTrimChar(s, i)) continue;
    if (b == kNone) b = i;
    e = i + CharLen(s, i);
  }
  return b == kNone ? std::string() : std::string(s.substr(b, e - b));
}

void CmdTrim(TRakuBase& r, Args& a) { SetResultKeepType(r, TrimText(a.Text(0))); }

void CmdStripOkurigana(TRakuBase& r, Args& a) { r.SetResult(StripOkurigana(a.Text(0)), "s"); }

// ---- numbers with thousands separators

// "1234567" -> "1,234,567".
std::string GroupThousands(const std::string& digits) {
  std::string out;
  std::size_t n = digits.size();
  for (std::size_t k = 0; k < n; ++k) {
    // A comma goes before each position where the remaining digit count is a multiple of 3. For
    // "1234567" (n=7) that is before k=1 (6 left) and k=4 (3 left). Only digits are expected; no
    // sign.
    if (k > 0 && (n - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out;
}

// A count of 10^-`scale` units shown with `decimals` (<= scale) decimals,
// rounded half away from zero, with thousands separators; "-" in front when
// the shown value is not zero.
std::string GroupedUnits(long long units, int scale, int decimals) {
  bool negative = units < 0;
  // Negating in unsigned arithmetic also works for the smallest long long, which has no positive
  // counterpart.
  unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
  unsigned long long drop = 1;
  for (int k = decimals; k < scale; ++k) drop *= 10;
  // The magnitude is rounded half up, which means half away from zero. For units 123456, scale 4
  // and decimals 2: drop=100, so u=1234+(56>=50)=1235 and the output is "12.35". With 0 decimals:
  // 12+(3456>=5000)=12, so "12".
  u = u / drop + (u % drop >= (drop + 1) / 2 && drop > 1 ? 1 : 0);
  unsigned long long p = 1;
  for (int k = 0; k < decimals; ++k) p *= 10;
  std::string out = GroupThousands(std::to_string(u / p));
  if (decimals > 0) {
    std::string frac = std::to_string(u % p);
    // The fraction is padded with zeros on the left: u=1205 with p=100 gives frac "5" and so
    // ".05".
    out += '.' + std::string(static_cast<std::size_t>(decimals) - frac.size(), '0') + frac;
  }
  // The sign depends on the rounded value, so -0.004 shown with 2 decimals is "0.00", not "-0.00".
  if (negative && u != 0) out.insert(0, "-");
  return out;
}

// |x| rounded half away from zero to `decimals` places, as above. Returns
// false when the value does not fit.
bool GroupedNumber(long double x, int decimals, std::string& out) {
  // Up to 18 decimals keeps 10^decimals within unsigned long long. The bound 9.2e18 lies just
  // under the long long maximum, so the cast is defined; a NaN fails the test as well.
  if (decimals > 18) return false;
  long double a = std::fabs(x) * std::pow(10.0L, decimals);
  if (!(a < 9.2e18L)) return false;
  long long units = static_cast<long long>(std::floor(a + 0.5L));
  // With scale equal to decimals, GroupedUnits drops no digits and only adds separators, the point
  // and the sign.
  out = GroupedUnits(x < 0 ? -units : units, decimals, decimals);
  return true;
}

// The number held as a currency value (four decimals), shown with two
// decimals when the argument has a decimal point, else none.
void CmdCurrency(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  // The value goes into units of 1/10000 and then GroupedUnits rounds again. "1234.5" gives
  // 12345000 units, which shows as "1,234.50"; "1234" shows as "1,234". An overflow or NaN fails
  // with the text.
  long double units = std::nearbyint(ToNumber(text) * 10000.0L);
  if (!(std::fabs(units) < 9.2e18L)) Fail(Msg::StrOutOfRange, {text});
  // Whether there are decimals depends only on the argument text, so "3." shows two decimals.
  int decimals = FindAtBoundary(text, ".") != kNone ? 2 : 0;
  SetResultKeepType(r, GroupedUnits(static_cast<long long>(units), 4, decimals));
}

// ---- 指定形式に変換

enum class FormatArg { Real, Integer, Text };

// One formatting run over `format` with the single argument.
class Formatter {
 public:
  // The argument is converted once, and only for the chosen kind, so Piece reads real_, integer_
  // or text_. format_ is a view of CmdFormat's local string.
  Formatter(std::string_view format, FormatArg kind, std::string text)
      : format_(format), kind_(kind), text_(std::move(text)) {
    if (kind_ == FormatArg::Real) real_ = ToNumber(text_);
    if (kind_ == FormatArg::Integer) integer_ = TruncInt(ToNumber(text_));
  }

  // False when the format is malformed or does not fit the argument.
  bool Run(std::string& out) {
    // Two-byte characters and ordinary bytes are copied as they are, "%%" gives "%", and a "%" at
    // the very end fails. out may hold partial text after a failure.
    for (std::size_t i = 0; i < format_.size();) {
      std::size_t len = CharLen(format_, i);
      if (len == 2 || format_[i] != '%') {
        out.append(format_.substr(i, len));
        i += len;
        continue;
      }
      if (++i >= format_.size()) return false;
      if (format_[i] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (!FormatField(i, out)) return false;
    }
    return true;
  }

 private:
  // "%" [-] [width] [. precision] type, with i after the "%".
  bool FormatField(std::size_t& i, std::string& out) {
    bool left = false;
    if (format_[i] == '-') {
      left = true;
      ++i;
    }
    // A missing width or precision reads as -1, and "%.f" means precision 0. There is no zero
    // flag: in "%05d" the digits "05" are the width 5, so the padding is spaces.
    int width = ReadDigits(i);
    int precision = -1;
    if (i < format_.size() && format_[i] == '.') {
      ++i;
      precision = ReadDigits(i);
      if (precision < 0) precision = 0;
    }
    // ReadDigits caps values at 100000, so large widths arrive here intact and are refused above
    // 4096.
    if (i >= format_.size() || width > 4096 || precision > 4096) return false;
    char type = format_[i++];
    // Type letters are case-insensitive, so "%D" and "%F" are accepted.
    if (type >= 'A' && type <= 'Z') type = static_cast<char>(type - 'A' + 'a');
    // A second field fails the whole run, for example "%d-%d".
    if (used_) return false;  // one argument only
    used_ = true;
    std::string piece;
    if (!Piece(type, precision, piece)) return false;
    // The width counts bytes. The piece is padded with spaces on the left, or on the right with
    // "-".
    if (width > 0 && piece.size() < static_cast<std::size_t>(width)) {
      std::string pad(static_cast<std::size_t>(width) - piece.size(), ' ');
      piece = left ? piece + pad : pad + piece;
    }
    out += piece;
    return true;
  }

  bool Piece(char type, int precision, std::string& piece) {
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        // CmdFormat fixes the kind from letters found anywhere in the format, and each type
        // accepts only one kind, so a mismatch fails.
        if (kind_ != FormatArg::Integer) return false;
        // Only 'd' keeps the sign. It is written in front of the zero padding: -42 with "%.5d"
        // gives "-00042". With 'u' or 'x', -1 is read as 64-bit unsigned, so "%x" gives
        // "FFFFFFFFFFFFFFFF"; hex digits are upper case.
        bool negative = type == 'd' && integer_ < 0;
        unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(integer_)
                                        : static_cast<unsigned long long>(integer_);
        char buf[32];
        std::snprintf(buf, sizeof buf, type == 'x' ? "%llX" : "%llu", v);
        piece = buf;
        if (precision > 0 && piece.size() < static_cast<std::size_t>(precision))
          piece.insert(0, static_cast<std::size_t>(precision) - piece.size(), '0');
        if (negative) piece.insert(0, "-");
        return true;
      }
      case 'f':
      case 'e':
      case 'g':
      case 'n':
      case 'm':
        if (kind_ != FormatArg::Real) return false;
        return RealPiece(type, precision, piece);
      case 's': {
        if (kind_ != FormatArg::Text) return false;
        std::string_view s = text_;
        // The precision limits the bytes kept, cut at BoundaryAtOrBefore that count.
        if (precision >= 0) s = s.substr(0, BoundaryAtOrBefore(s, static_cast<std::size_t>(precision)));
        piece = std::string(s);
        return true;
      }
      default:
        return false;
    }
  }

  bool RealPiece(char type, int precision, std::string& piece) {
    long double x = real_;
    if (!std::isfinite(x)) return false;
    switch (type) {
      case 'f':
        piece = Printf("%.*Lf", precision < 0 ? 2 : precision, x);
        return true;
      case 'e': {
        // d.ddd...E+ddd: `precision` significant digits, at least three
        // exponent digits.
        int digits = precision < 1 ? 15 : precision;
        std::string s = Printf("%.*LE", digits - 1, x);
        std::size_t e = s.find('E');
        std::string exp = s.substr(e + 2);
        while (exp.size() < 3) exp.insert(0, "0");
        piece = s.substr(0, e + 2) + exp;
        return true;
      }
      case 'g':
        // Without a precision of 1 to 14, NumberText is used. Otherwise the exponent is shortened:
        // 123456 with "%.2g" gives "1.2E+05" and then "1.2E5".
        if (precision < 1 || precision >= 15) {
          piece = NumberText(x);
        } else {
          std::string s = Printf("%.*LG", precision, x);
          std::size_t e = s.find('E');
          if (e != kNone) {
            // E+05 -> E5, E-06 -> E-6.
            std::string sign = s[e + 1] == '-' ? "-" : "";
            std::string exp = s.substr(e + 2);
            while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
            s = s.substr(0, e + 1) + sign + exp;
          }
          piece = s;
        }
        return true;
      case 'n':
        // 'n' defaults to 2 decimals, 'm' to 0.
        return GroupedNumber(x, precision < 0 ? 2 : precision, piece);
      case 'm': {
        if (!GroupedNumber(x, precision < 0 ? 0 : precision, piece)) return false;
        bool negative = !piece.empty() && piece[0] == '-';
        if (negative) piece.erase(0, 1);
        // The yen sign goes after the minus: -1234.5 with "%m" rounds away from zero to "-1,235"
        // and becomes "-￥1,235".
        piece = (negative ? "-" : "") + Sj("￥") + piece;
        return true;
      }
      default:
        return false;
    }
  }

  static std::string Printf(const char* fmt, int precision, long double x) {
    // The first call only measures the output. A count of zero or a negative count gives an empty
    // piece.
    int n = std::snprintf(nullptr, 0, fmt, precision, x);
    if (n <= 0) return {};
    std::string buf(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(buf.data(), buf.size(), fmt, precision, x);
    buf.resize(static_cast<std::size_t>(n));
    return buf;
  }

  int ReadDigits(std::size_t& i) {
    int v = -1;
    while (i < format_.size() && format_[i] >= '0' && format_[i] <= '9') {
      // The value is capped at 100000 while reading, so a long run of digits cannot overflow int.
      v = (v < 0 ? 0 : v) * 10 + (format_[i] - '0');
      if (v > 100000) v = 100000;
      ++i;
    }
    return v;
  }

  std::string_view format_;
  FormatArg kind_;
  std::string text_;
  long double real_ = 0;
  std::int64_t integer_ = 0;
  bool used_ = false;
};

void CmdFormat(TRakuBase& r, Args& a) {
  std::string value = a.Text(0);
  std::string format = a.Text(1);
  FormatArg kind = FormatArg::Text;
  // "%5.1f" is read as Real and "%3d" as Integer. Anything else is Text.
  if (FindAtBoundary(format, "f") != kNone || FindAtBoundary(format, "m") != kNone)
    kind = FormatArg::Real;
  else if (FindAtBoundary(format, "d") != kNone)
    kind = FormatArg::Integer;
  std::string out;
  if (!Formatter(format, kind, value).Run(out)) Fail(Msg::BadSyntax, {Sj("指定形式に変換")});
  r.SetResult(std::move(out), "s");
}

// ---- padding on the left to a width in bytes

void Pad(TRakuBase& r, Args& a, char fill) {
  std::string text = a.Text(0);
  std::int64_t width = a.Int(1);
  // The limit is checked before any allocation. A text that is already at least the width is kept
  // whole.
  if (width > kMaxPadBytes) Fail(Msg::TextTooLarge);
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), fill);
  SetResultKeepType(r, std::move(text));
}

void CmdAlignRight(TRakuBase& r, Args& a) { Pad(r, a, ' '); }
void CmdZeroFill(TRakuBase& r, Args& a) { Pad(r, a, '0'); }

const CommandRow kCommands[] = {
    {"行揃え", "?を,?バイトで", "文字列を指定バイト数で折り返す(禁則処理付き)", CmdWrap},
    {"トリム", "?を", "文字列の前後の空白を削除する", CmdTrim},
    {"前後の空白削除", "?の", "文字列の前後の空白を削除する", CmdTrim},
    {"送り仮名削除", "?から", "文字列から送り仮名を削除する", CmdStripOkurigana},
    {"通貨形式に変換", "?を", "数値を三桁ごとにカンマで区切った形式にする", CmdCurrency},
    {"指定形式に変換", "?を,?の", "値を書式(%d %f %s など)で整形する", CmdFormat},
    {"右寄せ", "?を,?桁で", "文字列の前に空白を補って指定バイト数にする", CmdAlignRight},
    {"ゼロで埋める", "?を,?桁の", "文字列の前に0を補って指定バイト数にする", CmdZeroFill},
};

// Registers the variable with the default list as its initial value. CmdWrap reads it through
// WordValue, so changing it changes which characters hang.
const VariableRow kVariables[] = {
    {"禁則処理の行頭禁止文字", kLineStartChars, "行揃えで行の先頭に置かない文字s", false},
};

}  // namespace

const Family kStringFormatFamily = {"strings.format", kCommands, kVariables};

}  // namespace raku
