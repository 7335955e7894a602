#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/encoding.h"

namespace raku {
namespace {

struct ToNumberCase {
  const char* utf8;  // converted to Shift-JIS before the call
  long double expected;
};

TEST(ToNumber, ReadsNumericPrefixOfText) {
  const ToNumberCase cases[] = {
      {"", 0},
      {"   ", 0},
      {"12", 12},
      {"  \t42 \r\n", 42},
      {"1,234.5", 1234.5L},
      {"１２", 12},
      {"－１２．５", -12.5L},
      {"＋３", 3},
      {"１，０００", 1000},
      {"　７", 7},  // ideographic space before
      {"-.5", -0.5L},
      {"+.25", 0.25L},
      {"5.", 5},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {"12円", 12},
      {"1e5", 1},        // a lower-case exponent only counts after a fraction
      {"1E15", 1e15L},   // the form NumberText writes reads back
      {"1E-6", 1e-6L},
      {"-2E+3", -2000},
      {"1E", 1},
      {"1Ex", 1},
      {"1.5e3", 1500},
      {"1.5E+2", 150},
      {"2.5e-1", 0.25L},
      {"1.5e", 1.5L},    // "e" without digits is not part of the number
      {"1.5e+", 1.5L},
      {"007", 7},
      {"3 4", 3},
      {"--3", 0},
      {"1.2.3", 1.2L},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToNumber(Sj(c.utf8)), c.expected) << "text: " << c.utf8;
  }
}

TEST(ToNumber, HexNeedsTheWholeTextToBeA32BitNumber) {
  const ToNumberCase cases[] = {
      {"$1F", 31},
      {"$ff", 255},
      {"＄ＦＦ", 255},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},
      {"$80000000", -2147483648.0L},
      {"$0000000001", 1},  // leading zeros do not overflow
      {"$100000000", 0},   // wider than 32 bits
      {"$", 0},
      {"$1G", 0},
      {"$-1", 0},
      {"  $10  ", 16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToNumber(Sj(c.utf8)), c.expected) << "text: " << c.utf8;
  }
}

TEST(ToNumber, ExtendedPrecisionAndLimits) {
  EXPECT_EQ(ToNumber("0.1"), 0.1L);  // not the double 0.1
  EXPECT_EQ(ToNumber("1.0e5000"), std::numeric_limits<long double>::infinity());
  EXPECT_EQ(ToNumber("-1.0e5000"), -std::numeric_limits<long double>::infinity());
  EXPECT_EQ(ToNumber("1.0e-5000"), 0);
}

TEST(ToNumber, OnlyTheFirst254BytesCount) {
  std::string text(254, '1');
  long double full = ToNumber(text);
  EXPECT_EQ(ToNumber(text + "999"), full);
  EXPECT_GT(full, 1e253L);
  // The cut falls between the two bytes of "２": the digit is not read.
  std::string split = std::string(253, '1') + Sj("２");
  EXPECT_EQ(ToNumber(split), ToNumber(std::string(253, '1')));
  EXPECT_NE(ToNumber(split), full);
}

TEST(ToNumber, DoubleByteCharacterWithDigitTrailByteIsNotADigit) {
  // 0x8230 is not a valid character, but its second byte is '0': it must not
  // be read as a digit, and neither may any other double-byte character.
  EXPECT_EQ(ToNumber(std::string("\x82" "05")), 0);
  EXPECT_EQ(ToNumber(Sj("表1")), 0);
}

struct NumberTextCase {
  long double value;
  const char* expected;
};

TEST(NumberText, FifteenSignificantDigits) {
  const NumberTextCase cases[] = {
      {0, "0"},
      {-0.0L, "0"},
      {1, "1"},
      {-42, "-42"},
      {1.5L, "1.5"},
      {0.1L + 0.2L, "0.3"},
      {1.0L / 3, "0.333333333333333"},
      {2.0L / 3, "0.666666666666667"},
      {-2.0L / 3, "-0.666666666666667"},
      {123456789012345.0L, "123456789012345"},
      {999999999999999.0L, "999999999999999"},
      {999999999999999.9L, "1E15"},  // rounds up to 16 digits before the point
      {1e15L, "1E15"},
      {1234567890123456.0L, "1.23456789012346E15"},
      {-1e15L, "-1E15"},
      {1e20L, "1E20"},
      {1.25e300L, "1.25E300"},
      {100, "100"},
      {1e14L, "100000000000000"},
      {0.00001L, "0.00001"},
      {0.000012345L, "0.000012345"},
      {0.0000015L, "1.5E-6"},
      {0.000001L, "1E-6"},
      {-0.0000015L, "-1.5E-6"},
      {1e-300L, "1E-300"},
      {1234.5L, "1234.5"},
      {0.5L, "0.5"},
      {1.0L - 1e-17L, "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.expected);
  }
}

TEST(NumberText, NotANumberAndInfinities) {
  EXPECT_EQ(NumberText(std::numeric_limits<long double>::quiet_NaN()), "NAN");
  EXPECT_EQ(NumberText(std::numeric_limits<long double>::infinity()), "INF");
  EXPECT_EQ(NumberText(-std::numeric_limits<long double>::infinity()), "-INF");
}

TEST(NumberText, RoundTripsThroughToNumber) {
  for (const char* text : {"0.3", "123456789012345", "1.5E-6", "-0.000012345", "1E15", "1E-6", "-2E20", "3.14159265358979"}) {
    EXPECT_EQ(NumberText(ToNumber(text)), text);
  }
}

// Plain number texts are read on a short path; every other spelling of the
// same number goes the long way. Both must give the same number.
TEST(ToNumber, PlainTextsReadAsTheirOtherSpellings) {
  const std::pair<const char*, const char*> cases[] = {
      {"12", "１２"},
      {"-45", "－４５"},
      {"+7", "＋７"},
      {"6.75", "６．７５"},
      {"0.1", " 0.1 "},
      {"123456789012345678", "123,456,789,012,345,678"},
      {"999999999999999999", "999999999999999999.0E0"},
      {"3.14159265358979323846", "3.14159265358979323846E0"},
      {"-0.000012345", "-1.2345E-5"},
  };
  for (const auto& [plain, other] : cases) {
    EXPECT_EQ(ToNumber(plain), ToNumber(Sj(other))) << plain;
  }
}

// A computed number is kept as its text reads back: writing a number, reading
// the text and writing again gives the same text, and whole numbers below
// 10^15 are written as their own digits.
TEST(NumberText, ReadingTheTextBackGivesTheSameText) {
  std::uint64_t state = 88172645463325252ull;
  auto next = [&]() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 20000; ++i) {
    auto whole = static_cast<std::int64_t>(next() % 1000000000000000ull) * (i % 2 ? -1 : 1);
    ASSERT_EQ(NumberText(static_cast<long double>(whole)), std::to_string(whole));
    long double x = static_cast<long double>(whole) / static_cast<long double>(next() % 100000 + 1);
    std::string text = NumberText(x);
    ASSERT_EQ(NumberText(ToNumber(text)), text) << text;
  }
}

TEST(IntText, PlainDecimal) {
  EXPECT_EQ(IntText(0), "0");
  EXPECT_EQ(IntText(-17), "-17");
  EXPECT_EQ(IntText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(GuessType, ByFirstByte) {
  EXPECT_EQ(GuessType(""), "");
  EXPECT_EQ(GuessType("12abc"), "e");
  EXPECT_EQ(GuessType("$FF"), "e");
  EXPECT_EQ(GuessType("-1"), "s");
  EXPECT_EQ(GuessType(" 1"), "s");
  EXPECT_EQ(GuessType(Sj("１")), "s");
}

struct LiteralCase {
  const char* source;
  const char* literal;
  const char* rest;  // what is left after the literal
};

TEST(ReadNumberLiteral, TakesTheLiteralAndAdvances) {
  const LiteralCase cases[] = {
      {"123", "123", ""},
      {"1.50を", "1.50", "を"},
      {"$1F", "31", ""},
      {"$FF+1", "255", "+1"},
      {"$ffffffff", "-1", ""},
      {"$", "0", ""},
      {"$G", "0", "G"},
      {"-$10", "-16", ""},
      {"+$10", "+16", ""},
      {"-$FFFFFFFF", "1", ""},  // no doubled sign
      {"$100000000", "0", ""},
      {"1e5", "1", "e5"},
      {"1.5e5x", "1.5e5", "x"},
      {"1.5E-3", "1.5E-3", ""},
      {"1.5e", "1.5", "e"},
      {"1.5e+", "1.5", "e+"},
      {"1.", "1", "."},
      {"1.x", "1", ".x"},
      {"-12)", "-12", ")"},
      {"+7", "+7", ""},
      {"12円", "12", "円"},
  };
  for (const auto& c : cases) {
    std::string src = Sj(c.source);
    const char* p = src.c_str();
    EXPECT_EQ(ReadNumberLiteral(p), c.literal) << "source: " << c.source;
    EXPECT_EQ(std::string(p), Sj(c.rest)) << "source: " << c.source;
  }
}

TEST(ReadNumberLiteral, NoLiteralLeavesCursorAlone) {
  for (const char* src : {"abc", "-x", ".5", ""}) {
    const char* p = src;
    EXPECT_EQ(ReadNumberLiteral(p), "");
    EXPECT_EQ(p, src);
  }
}

TEST(TruncInt, TowardZeroAndSaturating) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(TruncInt(2.9L), 2);
  EXPECT_EQ(TruncInt(-2.9L), -2);
  EXPECT_EQ(TruncInt(-0.5L), 0);
  EXPECT_EQ(TruncInt(9223372036854775807.0L), kMax);  // exactly representable in long double
  EXPECT_EQ(TruncInt(9223372036854775808.0L), kMax);
  EXPECT_EQ(TruncInt(-9223372036854775808.0L), kMin);
  EXPECT_EQ(TruncInt(1e30L), kMax);
  EXPECT_EQ(TruncInt(-1e30L), kMin);
  EXPECT_EQ(TruncInt(std::numeric_limits<long double>::infinity()), kMax);
  EXPECT_EQ(TruncInt(-std::numeric_limits<long double>::infinity()), kMin);
  EXPECT_EQ(TruncInt(std::numeric_limits<long double>::quiet_NaN()), 0);
}

// SmallWholeOf decides without truncl what the definition below says:
// values next to whole numbers by less than a double can tell apart, the
// edges of 10^15, the sign of zero, and what is no number.
TEST(SmallWholeOf, AgreesWithTruncation) {
  const long double cases[] = {
      0.0L,
      -0.0L,
      1.0L,
      -1.0L,
      2.9L,
      -2.9L,
      0.5L,
      1.0L / 3.0L,
      999999999999999.0L,
      -999999999999999.0L,
      1e15L,
      -1e15L,
      999999999999999.5L,
      3.0L - 1e-18L,
      3.0L + 1e-18L,
      4503599627370496.0L,
      4503599627370497.0L,
      1e30L,
      std::numeric_limits<long double>::infinity(),
      -std::numeric_limits<long double>::infinity(),
      std::numeric_limits<long double>::quiet_NaN(),
      std::numeric_limits<long double>::denorm_min(),
  };
  for (long double x : cases) {
    const bool whole = x > -1e15L && x < 1e15L && x == std::truncl(x);
    std::int64_t out = -7;
    ASSERT_EQ(SmallWholeOf(x, out), whole) << static_cast<double>(x);
    EXPECT_EQ(IsExactWhole(x), whole);
    if (whole) {
      EXPECT_EQ(static_cast<long double>(out), x);
    }
  }
  EXPECT_EQ(TruncInt(3.0L - 1e-18L), 2);
  EXPECT_EQ(TruncInt(-3.0L + 1e-18L), -2);
  EXPECT_EQ(NumberText(42.0L), "42");
  EXPECT_EQ(NumberText(-999999999999999.0L), "-999999999999999");
}

}  // namespace
}  // namespace raku
