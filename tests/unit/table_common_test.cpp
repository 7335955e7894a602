/*
 * Checks three table text helpers: ParseDateTime turning date and time text into day numbers,
 * ReplaceAllText and ContainsText matching only whole characters, and CheckGrowth refusing too
 * much padding.
 */
#include "text/table_common.h"

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "core/errors.h"

namespace raku {
namespace {

// Day 0 is 1899/12/30 and a time adds its fraction of a day: 2024-01-05 12:00 is day 45296 plus
// 12/24 = 0.5, and 18:00:00 adds 0.75.
TEST(ParseDateTime, FormsAndFailures) {
  struct Case {
    const char* text;  // UTF-8
    bool ok;
    long double value;
  };
  const Case cases[] = {
      {"1899/12/30", true, 0},
      {"1900/1/1", true, 2},
      {"2024/01/05", true, 45296},
      {"2024-01-05 12:00", true, 45296.5L},
      {" 2024.1.5 18:00:00 ", true, 45296.75L},
      {"2003年12月8日", true, 37963},
      {"99/1/1", true, 36161},       // two-digit years: 50-99 are 19xx, 0-49 20xx
      {"2000/2/29", true, 36585},
      {"12:00", true, 0.5L},
      {"1899/12/29 06:00", true, -1.25L},  // before day 0 the time counts away from it
      {"2023/2/29", false, 0},
      {"2024/13/1", false, 0},
      {"2024/01/05 25:00", false, 0},
      {"2024/1/5x", false, 0},
      {"2024/1", false, 0},
      {"2024/-1/5", false, 0},
      {"12.5", false, 0},
      {"", false, 0},
      {"abc", false, 0},
  };
  for (const auto& c : cases) {
    long double x = -999;
    EXPECT_EQ(ParseDateTime(Sj(c.text), x), c.ok) << c.text;
    if (c.ok) {
      EXPECT_NEAR(static_cast<double>(x), static_cast<double>(c.value), 1e-9) << c.text;
    }
  }
  EXPECT_EQ(DateNumber("x"), 0);
}

TEST(ReplaceAllText, CharacterBoundaries) {
  EXPECT_EQ(ReplaceAllText(Sj("表\\表"), "\\", "/"), Sj("表/表"));  // 表 ends in 0x5C
  // Matches are taken left to right without overlap: the first two a become b and the third a is
  // left as it is.
  EXPECT_EQ(ReplaceAllText("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAllText("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAllText("abc", "b", "bb"), "abbc");
  EXPECT_TRUE(ContainsText("abc", ""));
  EXPECT_FALSE(ContainsText(Sj("ア"), "A"));  // ア is 0x83 0x41
}

TEST(CheckGrowth, LimitsPaddingOnly) {
  EXPECT_NO_THROW(CheckGrowth(1000, 10, "表列挿入"));
  EXPECT_NO_THROW(CheckGrowth(60'000'000, 30'000'000, "表列挿入"));  // a large table that does not grow much
  // 60,000,000 passes while 100,000,000 throws, even though the second argument is just 10.
  EXPECT_THROW(CheckGrowth(100'000'000, 10, "表列挿入"), EPlain);
}

}  // namespace
}  // namespace raku
