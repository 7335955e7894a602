/*
 * Tests the date and time functions, which hold a moment as milliseconds counted from day 0,
 * 1899/12/30. Each input is written here in UTF-8 and converted to Shift JIS before it is parsed.
 * The tests cover parsing, formatting, weekdays, date and time offsets, differences and era names.
 */
#include "system/date_time.h"

#include <gtest/gtest.h>

#include "base/encoding.h"

namespace raku {
namespace {

// Converts the UTF-8 text and parses it. A failed parse records a test failure and yields 0, so
// the calling check still runs against day 0.
std::int64_t At(const char* utf8) {
  std::optional<std::int64_t> t = ParseDateTime(Utf8ToSjis(utf8));
  EXPECT_TRUE(t.has_value()) << utf8;
  return t.value_or(0);
}

// A step of 7 years passes through every remainder mod 4, so both leap and common years are
// covered. Each month's last day must map back to itself, and the next day must be the first of
// the following month.
TEST(DateTime, CivilDaysRoundTripOverTheWholeRange) {
  EXPECT_EQ(DaysFromCivil(1899, 12, 30), 0);
  EXPECT_EQ(DaysFromCivil(1900, 1, 1), 2);
  EXPECT_EQ(DaysFromCivil(2003, 12, 8), 37963);
  EXPECT_EQ(DaysFromCivil(1, 1, 1), -693593);
  for (int y = 1; y <= 9999; y += 7) {
    for (int m = 1; m <= 12; ++m) {
      std::int64_t first = DaysFromCivil(y, m, 1);
      CivilDate c = CivilFromDays(first + DaysInMonth(y, m) - 1);
      ASSERT_EQ(c.year, y);
      ASSERT_EQ(c.month, m);
      ASSERT_EQ(c.day, DaysInMonth(y, m));
      ASSERT_EQ(DaysFromCivil(y, m, DaysInMonth(y, m)) + 1,
                m == 12 ? DaysFromCivil(y + 1, 1, 1) : DaysFromCivil(y, m + 1, 1));
    }
  }
}

TEST(DateTime, ParsesTheAcceptedForms) {
  const std::int64_t day = DaysFromCivil(2003, 12, 8) * kMsPerDay;
  // (10·60+20)·60+30 = 37,230 seconds, which is 37,230,000 ms.
  const std::int64_t time = ((10 * 60 + 20) * 60 + 30) * 1000;
  struct Case {
    const char* text;
    std::int64_t ms;
  } cases[] = {
      {"2003/12/08", day},
      {"2003/12/8", day},
      {"2003-12-08", day},
      {" 2003/12/08 ", day},
      {"２００３／１２／０８", day},
      {"2003年12月8日", day},
      {"03/12/08", day},
      {"2003/12/08 10:20:30", day + time},
      {"2003/12/08　10:20:30", day + time},
      {"2003年12月8日 10時20分30秒", day + time},
      {"10:20:30", time},
      {"10:20", time - 30000},
      {"10時20分", time - 30000},
      {"10:20:30.2505", time + 251},
      {"10:20:30.9996", time + 1000},
      {"1999/12/31", DaysFromCivil(1999, 12, 31) * kMsPerDay},
      {"30/1/1", DaysFromCivil(1930, 1, 1) * kMsPerDay},
      {"29/1/1", DaysFromCivil(2029, 1, 1) * kMsPerDay},
      {"0001/01/01", DaysFromCivil(1, 1, 1) * kMsPerDay},
      {"2004/02/29", DaysFromCivil(2004, 2, 29) * kMsPerDay},
  };
  // Fractional seconds round to the nearest millisecond: .2505 gives 250.5 and then 251, and .9996
  // carries into the next second. Two-digit years 30 to 99 fall in the 1900s and 00 to 29 in the
  // 2000s.
  for (const Case& c : cases) EXPECT_EQ(At(c.text), c.ms) << c.text;
}

// Years are limited to 1 to 9999, hours to 23, and minutes and seconds to 59. A bare number,
// trailing text and a trailing dot are all refused.
TEST(DateTime, RejectsWhatIsNoDate) {
  for (const char* text : {"",
                           "abc",
                           "2003/13/01",
                           "2003/02/29",
                           "2003/12/32",
                           "2003/12",
                           "2003/12/08/1",
                           "2003/12-08",
                           "10000/01/01",
                           "0000/01/01",
                           "24:00:00",
                           "10:60",
                           "10:20:60",
                           "10",
                           "2003/12/08 10",
                           "2003/12/08 10:20 x",
                           "10:20:30.",
                           "-2003/12/08",
                           "37963",
                           "今日",
                           "2003/12/08x"}) {
    EXPECT_FALSE(ParseDateTime(Utf8ToSjis(text)).has_value()) << text;
  }
}

TEST(DateTime, FormatsAndWeekdays) {
  EXPECT_EQ(FormatDate(At("2003/12/08 10:20:30")), "2003/12/08");
  EXPECT_EQ(FormatTime(At("2003/12/08 10:20:30")), "10:20:30");
  EXPECT_EQ(FormatDate(At("0001/01/01")), "0001/01/01");
  EXPECT_EQ(FormatTime(At("1800/01/01 23:59:59")), "23:59:59");
  // Sunday is 1, Saturday 7; 1899/12/30 (day 0) was a Saturday.
  EXPECT_EQ(DayOfWeek(At("1899/12/30")), 7);
  EXPECT_EQ(DayOfWeek(At("2003/12/08")), 2);
  EXPECT_EQ(DayOfWeek(At("2003/12/07 23:59:59")), 1);
  EXPECT_EQ(DayOfWeek(At("1800/01/01")), 4);
  // A time with no date lies on day 0, which is a Saturday.
  EXPECT_EQ(DayOfWeek(At("10:00")), 7);
}

// Parses the pieces split at sep and fails the test on a rejected offset; a rejected piece is
// placed in bad.
DateOffset Offset(const char* text, char sep) {
  DateOffset o;
  std::string bad;
  EXPECT_TRUE(ParseOffset(text, sep, o, bad)) << text;
  return o;
}

// When a month is added, the day is clamped to the month's end: 2003/01/31 plus one month gives
// 02/28. A leading minus applies to the whole offset, so -1/12/0 takes 2 years off 2003/12/08,
// giving 2001/12/08. Adding 65,535 days gives 2183/05/13.
TEST(DateTime, DateOffsets) {
  struct Case {
    const char* base;
    const char* offset;
    const char* result;
  } cases[] = {
      {"2003/01/31", "0/1/0", "2003/02/28"},
      {"2004/01/31", "0/1/0", "2004/02/29"},
      {"2004/02/29", "1/0/0", "2005/02/28"},
      {"2003/12/08", "-0/0/3", "2003/12/05"},
      {"2003/12/08", "+0/0/30", "2004/01/07"},
      {"2003/03/31", "-0/1/0", "2003/02/28"},
      {"2003/12/08", "0/25/0", "2006/01/08"},
      {"2003/12/08", "-1/12/0", "2001/12/08"},
      // pieces that are no integers count as 0
      {"2003/03/31", "1/-/0", "2004/03/31"},
      {"2003/12/08", "x/1.5/2", "2003/12/10"},
      {"2003/12/08", "", "2003/12/08"},
      {"2003/12/08", "0/0/65535", "2183/05/13"},
  };
  for (const Case& c : cases) {
    std::optional<std::int64_t> t = AddDateOffset(At(c.base), Offset(c.offset, '/'));
    ASSERT_TRUE(t.has_value()) << c.offset;
    EXPECT_EQ(FormatDate(*t), c.result) << c.base << " + " << c.offset;
  }
  // Results outside 0001/01/01 to 9999/12/31 give no value.
  EXPECT_FALSE(AddDateOffset(At("9999/12/31"), Offset("0/0/1", '/')).has_value());
  EXPECT_FALSE(AddDateOffset(At("0001/01/01"), Offset("-0/1/0", '/')).has_value());
  DateOffset o;
  std::string bad;
  EXPECT_FALSE(ParseOffset("0/65536/0", '/', o, bad));
  EXPECT_EQ(bad, "65536");
  EXPECT_FALSE(ParseOffset("0/-1/0", '/', o, bad));
  EXPECT_EQ(bad, "-1");
}

// The result wraps within one day. For example, 65,535 s is 18:12:15, and 10:00:00 minus that is
// 15:47:45. Milliseconds are dropped when the time is formatted.
TEST(DateTime, TimeOffsetsWrapIntoOneDay) {
  struct Case {
    const char* base;
    const char* offset;
    const char* result;
  } cases[] = {
      {"00:30:00", "-1:0:0", "23:30:00"},
      {"23:59:30", "0:0:45", "00:00:15"},
      {"10:00:00", "-49:0:0", "09:00:00"},  // more than a day back
      {"10:00:00", "-0:0:65535", "15:47:45"},
      {"10:00:00", "100:0:0", "14:00:00"},
      {"2003/12/08 22:00:00", "3:0:0", "01:00:00"},
      {"10:20:30.999", "0:0:0", "10:20:30"},
      {"1800/01/01 06:00:00", "-7:0:0", "23:00:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatTime(AddTimeOffset(At(c.base), Offset(c.offset, ':'))), c.result) << c.base << " + " << c.offset;
}

// DayDifference truncates toward zero: 6 days 23 hours gives 6 or -6, and the gap across day 0
// gives -1, not -2.
TEST(DateTime, Differences) {
  EXPECT_EQ(DayDifference(At("2004/03/08"), At("2004/03/01")), 7);
  EXPECT_EQ(DayDifference(At("2004/03/01"), At("2004/03/08")), -7);
  EXPECT_EQ(DayDifference(At("2004/03/08 12:00"), At("2004/03/01 13:00")), 6);
  EXPECT_EQ(DayDifference(At("2004/03/01 13:00"), At("2004/03/08 12:00")), -6);
  EXPECT_EQ(DayDifference(At("1899/12/29 12:00"), At("1899/12/31 11:00")), -1);
  EXPECT_EQ(SecondDifference(At("10:00:01"), At("10:00:00")), 1);
  EXPECT_EQ(SecondDifference(At("10:00:00"), At("10:00:01")), -1);
  // Halves round to even.
  EXPECT_EQ(SecondDifference(At("10:00:00.5"), At("10:00:00")), 0);
  EXPECT_EQ(SecondDifference(At("10:00:01.5"), At("10:00:00")), 2);
  EXPECT_EQ(SecondDifference(At("10:00:00"), At("10:00:01.5")), -2);
  EXPECT_EQ(SecondDifference(At("10:00:00.501"), At("10:00:00")), 1);
  EXPECT_EQ(SecondDifference(At("2004/03/08"), At("2004/03/07")), 86400);
}

// The era follows the calendar year alone, so every date in 1926 falls in the first Shōwa year.
// Dates before 1868 give an empty string, and a first year is written as 元年.
TEST(DateTime, JapaneseEraByCalendarYear) {
  struct Case {
    const char* date;
    const char* era;
  } cases[] = {
      {"1867/12/31", ""},
      {"1868/01/01", "明治元年1月1日"},
      {"1911/12/31", "明治44年12月31日"},
      {"1912/01/01", "大正元年1月1日"},
      {"1925/12/31", "大正14年12月31日"},
      {"1926/06/01", "昭和元年6月1日"},
      {"1988/12/31", "昭和63年12月31日"},
      {"1989/01/01", "平成元年1月1日"},
      {"2003/12/08", "平成15年12月8日"},
      {"2018/12/31", "平成30年12月31日"},
      {"2019/01/01", "令和元年1月1日"},
      {"2020/05/01", "令和2年5月1日"},
  };
  for (const Case& c : cases) EXPECT_EQ(JapaneseEraDate(At(c.date)), Utf8ToSjis(c.era)) << c.date;
}

}  // namespace
}  // namespace raku
