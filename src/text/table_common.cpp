/*
 * Shared helpers for the table commands: reading the 表フィールド名 switch, loading CSV text into a
 * TCsvDb, limiting how far a result table may grow, keeping the search state on the interpreter,
 * searching and replacing text at character boundaries, and parsing date and time texts.
 * ParseDateTime moves a DateReader cursor through ReadDate and then ReadTime. When there is no
 * date, it rewinds and reads a time alone. It succeeds only when the whole trimmed text is used
 * up.
 */
#include "text/table_common.h"

#include <cmath>
#include <unordered_map>

#include "base/encoding.h"
#include "core/errors.h"
#include "base/numbers.h"
#include "core/raku.h"
#include "base/sjis.h"

namespace raku {

bool HeaderOn(TRakuBase& r) {
  // The name is converted once; the value must be exactly "1".
  static const std::string& kName = Sj("表フィールド名");
  THashNode* n = r.Words.FindAny(kName, false);
  return n && n->Value() == "1";
}

TCsvDb LoadTable(std::string_view text, bool header) {
  TCsvDb t;
  t.Header = header;
  t.LoadCsv(text);
  return t;
}

std::int64_t ColumnAsIntegerText(std::string_view text) { return StrictInteger(text, -1); }

std::int64_t ColumnAsNumber(std::string_view text) { return TruncInt(ToNumber(text)); }

std::uint64_t CellCount(const TCsvDb& table) {
  std::uint64_t n = 0;
  for (const TCsvCells& row : table.Rows) n += row.size();
  return n;
}

void CheckGrowth(std::uint64_t resultCells, std::uint64_t inputCells, const char* commandUtf8) {
  // Up to 2^24 cells, or twice the cells of the input, whichever is more.
  constexpr std::uint64_t kCells = std::uint64_t{1} << 24;
  // An input of 10 cells may grow to 16,777,216 cells. A result of 20,000,000 cells fails, because
  // max(2^24, 20) is 16,777,216.
  if (resultCells > std::max(kCells, 2 * inputCells)) Fail(Msg::BadArguments, {Utf8ToSjis(commandUtf8)});
}

TFindCsv& FindState(TRakuBase& r) { return r.FamilyState<TFindCsv>(); }

std::string ResetFindState(TRakuBase& r) {
  FindState(r).Clear();
  // The initial value "0" makes HeaderOn false until the variable is set to "1".
  return "0";
}

bool ContainsText(std::string_view text, std::string_view what) {
  return what.empty() || FindAtBoundary(text, what) != std::string_view::npos;
}

std::string ReplaceAllText(std::string_view text, std::string_view find, std::string_view repl) {
  if (find.empty()) return std::string(text);
  std::string out;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = FindAtBoundary(text, find, from);
    if (at == std::string_view::npos) break;
    out.append(text.substr(from, at - from));
    out.append(repl);
    // The search goes on after the whole match, so matches do not overlap: "aaa" with "aa"
    // replaced by "b" gives "ba".
    from = at + find.size();
  }
  out.append(text.substr(from));
  return out;
}

namespace {

// A cursor over a date or time text.
class DateReader {
 public:
  explicit DateReader(std::string_view s) : s_(s) {}
  bool AtEnd() const { return i_ >= s_.size(); }
  void SkipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  // Up to 9 digits; false when there is none.
  bool Number(long& out, std::size_t* digits = nullptr) {
    std::size_t start = i_;
    out = 0;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9' && i_ - start < 9) out = out * 10 + (s_[i_++] - '0');
    if (digits) *digits = i_ - start;
    return i_ > start;
  }
  bool Take(std::string_view what) {
    if (s_.substr(i_, what.size()) != what) return false;
    i_ += what.size();
    return true;
  }
  std::size_t Pos() const { return i_; }
  void Seek(std::size_t i) { i_ = i; }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

bool IsLeapYear(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(long y, long m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1 to 12. ReadDate checks m before it calls this.
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days from 1899-12-30 to the given day of the proleptic Gregorian calendar.
long DayNumber(long y, long m, long d) {
  // The year is counted from March, so the leap day falls at the end of the year; each 400-year
  // era has 146097 days. DayNumber(1900,1,1) is 2.
  auto daysFromCivil = [](long y, long m, long d) {
    y -= m <= 2;
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
  };
  return daysFromCivil(y, m, d) - daysFromCivil(1899, 12, 30);
}

// Y/M/D (or Y-M-D, Y.M.D, Y年M月D日); false when the text does not start with one.
bool ReadDate(DateReader& in, long& days) {
  long y, m, d;
  std::size_t yearDigits = 0;
  if (!in.Number(y, &yearDigits)) return false;
  static const std::string& kYear = Sj("年");
  static const std::string& kMonth = Sj("月");
  static const std::string& kDay = Sj("日");
  bool kanji = false;
  std::string sep;
  // The first separator found must also come between month and day, so "2003/12-08" fails.
  for (const char* c : {"/", "-", "."}) {
    if (in.Take(c)) {
      sep = c;
      break;
    }
  }
  if (sep.empty()) {
    if (!in.Take(kYear)) return false;
    kanji = true;
  }
  if (!in.Number(m)) return false;
  if (kanji ? !in.Take(kMonth) : !in.Take(sep)) return false;
  if (!in.Number(d)) return false;
  if (kanji) in.Take(kDay);
  // Years of one or two digits map 0 to 49 into the 2000s and 50 to 99 into the 1900s: "03/12/08"
  // is 2003.
  if (yearDigits <= 2) y += y < 50 ? 2000 : 1900;
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  days = DayNumber(y, m, d);
  return true;
}

// H:M or H:M:S (seconds may have a fraction); false when the text does not start with one.
bool ReadTime(DateReader& in, long double& fraction) {
  long h, m, s = 0;
  if (!in.Number(h) || !in.Take(":") || !in.Number(m)) return false;
  long double ms = 0;
  if (in.Take(":")) {
    if (!in.Number(s)) return false;
    if (in.Take(".")) {
      long f;
      std::size_t digits = 0;
      // ".5" adds half a second. A fraction longer than 9 digits leaves digits unread, so
      // ParseDateTime fails at its end check.
      if (in.Number(f, &digits)) ms = f / std::pow(10.0L, static_cast<long double>(digits));
    }
  }
  // "24:00" and ":60" fail.
  if (h > 23 || m > 59 || s > 59) return false;
  // 10:20:30 is 37230 seconds, so the fraction is 37230/86400, about 0.4309.
  fraction = (h * 3600 + m * 60 + s + ms) / 86400.0L;
  return true;
}

}  // namespace

bool ParseDateTime(std::string_view text, long double& out) {
  DateReader in(TrimBlank(text));
  if (in.AtEnd()) return false;
  long days = 0;
  long double fraction = 0;
  bool hasDate = ReadDate(in, days);
  if (hasDate) {
    in.SkipBlanks();
    // A date alone is fine. After a date, only blanks and a time may follow.
    if (!in.AtEnd() && !ReadTime(in, fraction)) return false;
  } else {
    // ReadDate may have used up digits ("10" of "10:20"), so the cursor goes back to the start.
    in.Seek(0);
    if (!ReadTime(in, fraction)) return false;
  }
  in.SkipBlanks();
  if (!in.AtEnd()) return false;
  // Before the day 0 the time of day counts away from it, as in the
  // platform's date-time values.
  out = days < 0 ? days - fraction : days + fraction;
  return true;
}

long double DateNumber(std::string_view text) {
  long double x = 0;
  // The result is 0 both for text that is not a date and for 1899-12-30 at 00:00.
  return ParseDateTime(text, x) ? x : 0;
}

}  // namespace raku
