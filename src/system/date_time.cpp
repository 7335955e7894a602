/*
 * Converts between the texts scripts write, civil dates and a millisecond count anchored at
 * 1899/12/30. ParseDateTime maps full-width and kanji characters to ASCII with AsciiForm, splits
 * the result at blanks and hands the pieces to ParseDate and ParseTime, whose millisecond values
 * add up. DaysFromCivil and CivilFromDays translate between day counts and calendar dates. The
 * other functions split a count with FloorDiv and FloorMod, so moments before day 0 still fall on
 * the right day. Offsets are parsed once into a DateOffset, then applied by AddDateOffset or
 * AddTimeOffset.
 */
#include "system/date_time.h"

#include <cstdio>
#include <vector>

#include "base/encoding.h"
#include "base/sjis.h"

namespace raku {

namespace {

// Rounds the quotient toward negative infinity, unlike C++ division: FloorDiv(-1, 86400000) is -1,
// not 0. The quotient is lowered only when there is a remainder and the operands' signs differ.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// For positive b the result is 0 to b-1 whatever the sign of a: FloorMod(-1, 7) is 6.
std::int64_t FloorMod(std::int64_t a, std::int64_t b) { return a - FloorDiv(a, b) * b; }

// Days from 1970/01/01 to 1899/12/30.
constexpr std::int64_t kEpochShift = 25569;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text in ASCII: full-width digits and separators become their ASCII
// forms, the kanji of dates and times become separators. Nothing when a
// character has no place in a date.
std::optional<std::string> AsciiForm(std::string_view text) {
  // Each entry's text goes through Sj and is compared with the two bytes at the current position.
  struct Mapping {
    const char* utf8;
    char ascii;
  };
  static const Mapping kMap[] = {
      {"０", '0'}, {"１", '1'}, {"２", '2'}, {"３", '3'}, {"４", '4'}, {"５", '5'}, {"６", '6'},
      {"７", '7'}, {"８", '8'}, {"９", '9'}, {"／", '/'}, {"－", '-'}, {"：", ':'}, {"．", '.'},
      {"　", ' '}, {"年", '/'}, {"月", '/'}, {"日", ' '}, {"時", ':'}, {"分", ':'}, {"秒", ' '},
  };
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = CharLen(text, i);
    // A one-byte character is kept, with a tab counted as a blank; a single byte of 0x80 or more
    // rejects the text.
    if (len == 1) {
      char c = text[i];
      if (c == '\t') c = ' ';
      if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
      out += c;
    } else {
      // Only two bytes are compared against the table; a character with no entry rejects the whole
      // text.
      std::string_view ch = text.substr(i, 2);
      const Mapping* found = nullptr;
      for (const Mapping& m : kMap)
        if (Sj(m.utf8) == ch) found = &m;
      if (!found) return std::nullopt;
      out += found->ascii;
    }
    i += len;
  }
  return out;
}

// Splits "12/8/2003" at `sep` into digit runs; every field must be 1 to 9
// digits. A single trailing separator is allowed (left by 分 or 月).
bool SplitFields(std::string_view s, char sep, std::vector<std::string>& fields) {
  // "10時20分" becomes "10:20:", which this turns into two fields rather than three with an empty
  // last one.
  if (!s.empty() && s.back() == sep) s.remove_suffix(1);
  fields.clear();
  std::size_t start = 0;
  for (;;) {
    // Splitting "12/8/2003" at '/' gives "12", "8" and "2003"; adjacent separators give empty
    // fields, which ParseUnsigned rejects.
    std::size_t end = s.find(sep, start);
    std::string_view f = s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    fields.emplace_back(f);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

bool ParseUnsigned(std::string_view f, std::int64_t& v) {
  // At most nine digits keeps v below 10^9, so the accumulation cannot overflow.
  if (f.empty() || f.size() > 9) return false;
  v = 0;
  for (char c : f) {
    if (!IsDigit(c)) return false;
    v = v * 10 + (c - '0');
  }
  return true;
}

std::optional<std::int64_t> ParseDate(std::string_view s) {
  // The first non-digit picks the separator, so "2003-12-08" splits at '-' and "2003/12/08" at
  // '/'.
  std::size_t firstSep = 0;
  while (firstSep < s.size() && IsDigit(s[firstSep])) ++firstSep;
  if (firstSep == s.size() || (s[firstSep] != '/' && s[firstSep] != '-')) return std::nullopt;
  std::vector<std::string> f;
  SplitFields(s, s[firstSep], f);
  std::int64_t y, m, d;
  if (f.size() != 3 || !ParseUnsigned(f[0], y) || !ParseUnsigned(f[1], m) || !ParseUnsigned(f[2], d))
    return std::nullopt;
  // The number of digits written decides the century: "03" is 2003, "99" is 1999, "0099" stays
  // year 99.
  if (f[0].size() <= 2) y += y < 30 ? 2000 : 1900;
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(int(y), int(m))) return std::nullopt;
  // A date alone is midnight of its day: 2003/12/08 is day 37963, times kMsPerDay.
  return DaysFromCivil(int(y), int(m), int(d)) * kMsPerDay;
}

std::optional<std::int64_t> ParseTime(std::string_view s) {
  std::vector<std::string> f;
  SplitFields(s, ':', f);
  if (f.size() < 2 || f.size() > 3) return std::nullopt;
  std::int64_t h, m, sec = 0, ms = 0;
  if (!ParseUnsigned(f[0], h) || !ParseUnsigned(f[1], m)) return std::nullopt;
  if (f.size() == 3) {
    std::string_view whole = f[2], frac;
    if (std::size_t dot = whole.find('.'); dot != std::string_view::npos) {
      frac = whole.substr(dot + 1);
      whole = whole.substr(0, dot);
      if (frac.empty()) return std::nullopt;
    }
    if (!ParseUnsigned(whole, sec)) return std::nullopt;
    // Fractions of a second are rounded to whole milliseconds (half up).
    std::int64_t scaled = 0, digits = 0;
    for (char c : frac) {
      if (!IsDigit(c)) return std::nullopt;
      if (digits < 4) scaled = scaled * 10 + (c - '0'), ++digits;
    }
    while (digits < 4) scaled *= 10, ++digits;
    ms = (scaled + 5) / 10;
  }
  // Twenty-three is the largest hour accepted, so "24:00" is not a time.
  if (h > 23 || m > 59 || sec > 59) return std::nullopt;
  return ((h * 60 + m) * 60 + sec) * 1000 + ms;
}

std::string TwoDigits(std::int64_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(v));
  return buf;
}

}  // namespace

// Howard Hinnant's days_from_civil, shifted to day 0 = 1899/12/30.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // Years are counted from March so that leap day ends the year; doy counts days from March 1. For
  // December, (153 * 9 + 2) / 5 is 275.
  std::int64_t y = year - (month <= 2 ? 1 : 0);
  std::int64_t era = FloorDiv(y, 400);
  std::int64_t yoe = y - era * 400;
  std::int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 Gregorian years, so whole eras add a fixed count and
  // FloorDiv keeps years before 0 on the right era.
  return era * 146097 + doe - 719468 + kEpochShift;
}

CivilDate CivilFromDays(std::int64_t days) {
  // Undoes the shift and the era split of DaysFromCivil; day 0 comes back as 1899/12/30.
  std::int64_t z = days - kEpochShift + 719468;
  std::int64_t era = FloorDiv(z, 146097);
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  CivilDate c;
  c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted in the March-based year before, so their calendar year is
  // one more.
  c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2 ? 1 : 0));
  return c;
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[(month - 1) % 12];
}

std::optional<std::int64_t> ParseDateTime(std::string_view text) {
  std::optional<std::string> ascii = AsciiForm(text);
  if (!ascii) return std::nullopt;
  // Up to two blank-separated parts: a date, a time, or a date and a time.
  std::vector<std::string> parts;
  std::size_t i = 0;
  const std::string& s = *ascii;
  // Runs of blanks separate parts and leading or trailing blanks give none, so "2003年12月8日", whose
  // 日 became a trailing blank, is one part.
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size()) break;
    std::size_t start = i;
    while (i < s.size() && s[i] != ' ') ++i;
    parts.push_back(s.substr(start, i - start));
  }
  if (parts.size() == 1) {
    // A single part with ':' is a time alone, which lands on day 0.
    if (parts[0].find(':') != std::string::npos) return ParseTime(parts[0]);
    return ParseDate(parts[0]);
  }
  // Two parts must be a date then a time; no parts, or three or more, are not a date-time.
  if (parts.size() == 2) {
    std::optional<std::int64_t> date = ParseDate(parts[0]);
    std::optional<std::int64_t> time = ParseTime(parts[1]);
    if (date && time) return *date + *time;
  }
  return std::nullopt;
}

// FloorDiv keeps moments before day 0 on their own day: -1 ms is 1899/12/29.
CivilDate DateOf(std::int64_t ms) { return CivilFromDays(FloorDiv(ms, kMsPerDay)); }

std::int64_t TimeOfDay(std::int64_t ms) { return FloorMod(ms, kMsPerDay); }

std::string FormatDate(std::int64_t ms) {
  CivilDate c = DateOf(ms);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", c.year, c.month, c.day);
  return buf;
}

std::string FormatTime(std::int64_t ms) {
  // TimeOfDay is never negative, so hours stay 00 to 23; milliseconds are dropped, not rounded.
  std::int64_t seconds = TimeOfDay(ms) / 1000;
  return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
}

// The +6 maps day 0 to 6 and so to 7 (Saturday); day 1 gives 0 and so 1 (Sunday).
int DayOfWeek(std::int64_t ms) {
  // Day 0, 1899/12/30, was a Saturday.
  return static_cast<int>(FloorMod(FloorDiv(ms, kMsPerDay) + 6, 7)) + 1;
}

bool ParseOffset(std::string_view text, char separator, DateOffset& out, std::string& badPiece) {
  out = DateOffset{};
  text = TrimBlank(text);
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    out.negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Three pieces are always read: once the text runs out the rest are empty and count as 0, and
  // text after a third separator is ignored.
  for (int k = 0; k < 3; ++k) {
    std::size_t end = text.find(separator);
    std::string_view piece = TrimBlank(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // An integer with an optional sign; anything else counts as 0.
    std::string_view digits = piece;
    bool minus = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
      minus = digits[0] == '-';
      digits.remove_prefix(1);
    }
    std::int64_t v = 0;
    // Eighteen digits always fit in int64; a longer all-digit run is reported as bad rather than
    // read as 0.
    bool integer = !digits.empty() && digits.size() <= 18;
    for (char c : digits) integer = integer && IsDigit(c);
    if (!integer && !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
      badPiece = std::string(piece);  // too many digits for any range
      return false;
    }
    if (integer)
      for (char c : digits) v = v * 10 + (c - '0');
    if (minus) v = -v;
    // A piece with its own minus, as in "1/-2", is rejected; only the leading sign makes the
    // offset subtract.
    if (v < 0 || v > 65535) {
      badPiece = std::string(piece);
      return false;
    }
    out.part[k] = v;
  }
  return true;
}

std::optional<std::int64_t> AddDateOffset(std::int64_t ms, const DateOffset& offset) {
  std::int64_t sign = offset.negative ? -1 : 1;
  // The time of day is set aside and added back unchanged; only the date moves.
  std::int64_t day = FloorDiv(ms, kMsPerDay);
  std::int64_t time = ms - day * kMsPerDay;
  CivilDate c = CivilFromDays(day);
  // Years move as twelve months each, then the months: each step clamps the
  // day to the end of the month it reaches, as two separate steps would.
  for (std::int64_t months : {offset.part[0] * 12, offset.part[1]}) {
    if (months == 0) continue;
    // One month index lets FloorDiv carry across years: 2003/11 plus 3 months is index 24049, year
    // 2004, month 2.
    std::int64_t index = static_cast<std::int64_t>(c.year) * 12 + (c.month - 1) + sign * months;
    std::int64_t year = FloorDiv(index, 12);
    if (year < 1 || year > 9999) return std::nullopt;
    c.year = static_cast<int>(year);
    c.month = static_cast<int>(index - year * 12) + 1;
    // Clamping after each step turns 2004/01/31 plus one month into 2004/02/29.
    if (c.day > DaysInMonth(c.year, c.month)) c.day = DaysInMonth(c.year, c.month);
  }
  // Days are added last and may cross any month; the year check then rejects a result outside 1 to
  // 9999.
  day = DaysFromCivil(c.year, c.month, c.day) + sign * offset.part[2];
  int year = CivilFromDays(day).year;
  if (year < 1 || year > 9999) return std::nullopt;
  return day * kMsPerDay + time;
}

std::int64_t AddTimeOffset(std::int64_t ms, const DateOffset& offset) {
  std::int64_t sign = offset.negative ? -1 : 1;
  // "-1:30:0" subtracts 5,400,000 ms, and FloorMod wraps 00:30 back to 23:00.
  std::int64_t delta = ((offset.part[0] * 60 + offset.part[1]) * 60 + offset.part[2]) * 1000;
  return FloorMod(TimeOfDay(ms) + sign * delta, kMsPerDay);
}

// Plain C++ division, so -1 ms is 0 days.
std::int64_t DayDifference(std::int64_t a, std::int64_t b) { return (a - b) / kMsPerDay; }

std::int64_t SecondDifference(std::int64_t a, std::int64_t b) {
  std::int64_t d = a - b;
  // r is the remainder's size; a tie of 500 ms moves only an odd q: 1500 ms gives 2, 2500 ms gives
  // 2, -1500 ms gives -2.
  std::int64_t q = d / 1000, r = d % 1000;
  if (r < 0) r = -r;
  if (r > 500 || (r == 500 && q % 2 != 0)) q += d < 0 ? -1 : 1;
  return q;
}

std::string JapaneseEraDate(std::int64_t ms) {
  struct Era {
    int firstYear;
    const char* name;
  };
  // Newest era first, so the first start year the date reaches wins: 2003 is 2003 - 1989 + 1 = 15
  // of 平成.
  static const Era kEras[] = {{2019, "令和"}, {1989, "平成"}, {1926, "昭和"}, {1912, "大正"}, {1868, "明治"}};
  CivilDate c = DateOf(ms);
  for (const Era& e : kEras) {
    if (c.year < e.firstYear) continue;
    int n = c.year - e.firstYear + 1;
    std::string year = n == 1 ? Sj("元") : std::to_string(n);
    return Sj(e.name) + year + Sj("年") + std::to_string(c.month) + Sj("月") + std::to_string(c.day) + Sj("日");
  }
  // Years before 1868 reach no era.
  return "";
}

}  // namespace raku
