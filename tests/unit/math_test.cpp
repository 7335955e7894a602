// The random generator's sequence, rounding at decimal places, and the
// order of ソート.
#include <gtest/gtest.h>

#include <string>

#include "base/encoding.h"
#include "base/numbers.h"
#include "math/math_functions.h"
#include "math/arithmetic_commands.h"
#include "math/random.h"
#include "math/array_commands.h"

namespace raku {
namespace {

TEST(MathRandom, SeedGivesAFixedSequence) {
  // state = state * 134775813 + 1 (mod 2^32) before every draw; the draw is
  // the upper half of state * n. Worked out independently for seed 0.
  std::uint32_t state = 0;
  const std::uint32_t expected[] = {0, 3, 86, 20, 27, 67};
  for (std::uint32_t e : expected) EXPECT_EQ(RandomBelow(state, 100), e);

  state = 12345;
  RandomStep(state);
  EXPECT_EQ(state, 1655067934u);
  RandomStep(state);
  EXPECT_EQ(state, 1242767767u);
}

TEST(MathRandom, RealDrawsStayBelowOne) {
  std::uint32_t state = 12345;
  EXPECT_EQ(NumberText(RandomReal(state)), "0.3853505323641");  // 1655067934 / 2^32
  // The largest state gives the largest draw, still below 1.
  state = 1298181734u;  // its successor is 2^32 - 1
  long double top = RandomReal(state);
  EXPECT_EQ(state, 0xFFFFFFFFu);
  EXPECT_LT(top, 1.0L);
  EXPECT_GT(top, 0.999999999L);
}

TEST(MathRandom, ZeroAndFullRangeBounds) {
  std::uint32_t state = 7;
  EXPECT_EQ(RandomBelow(state, 0), 0u);
  EXPECT_EQ(RandomBelow(state, 1), 0u);
  std::uint32_t s = 99;
  std::uint32_t copy = s;
  RandomStep(copy);
  // n = 2^32 - 1 (a draw below -1 taken as unsigned) gives nearly the state itself.
  EXPECT_EQ(RandomBelow(s, 0xFFFFFFFFu), copy - (copy ? 1u : 0u));
}

struct PlacesCase {
  const char* x;
  int places;
  const char* truncated;
  const char* rounded;
};

TEST(MathRounding, AtDecimalPlaces) {
  const PlacesCase cases[] = {
      {"2.5", 0, "2", "2"},          // a tie goes to the even neighbour
      {"3.5", 0, "3", "4"},
      {"-2.5", 0, "-2", "-2"},
      {"-1.25", 1, "-1.2", "-1.2"},
      {"1.35", 1, "1.3", "1.4"},
      {"0.53", 2, "0.53", "0.53"},   // 0.53 * 100 is 52.999... in binary
      {"2.10", 2, "2.1", "2.1"},
      {"1.005", 2, "1", "1"},        // 100.5 is a tie: even 100
      {"2.675", 2, "2.67", "2.68"},
      {"0.7", 1, "0.7", "0.7"},
      {"123.456", 5, "123.456", "123.456"},
      {"1234.5", -2, "1200", "1200"},
      {"1250", -2, "1200", "1200"},
      {"1350", -2, "1300", "1400"},
      {"-1999", -3, "-1000", "-2000"},
      {"123", -5000, "0", "0"},      // coarser than any number
      {"1.5", 5000, "1.5", "1.5"},   // finer than the number's precision
      {"1E4000", 10, "1E4000", "1E4000"},
      {"0", 3, "0", "0"},
  };
  for (const PlacesCase& c : cases) {
    long double x = ToNumber(c.x);
    EXPECT_EQ(NumberText(TruncateAt(x, c.places)), c.truncated) << c.x << " at " << c.places;
    EXPECT_EQ(NumberText(RoundAt(x, c.places)), c.rounded) << c.x << " at " << c.places;
  }
}

TEST(MathRounding, HalfEven) {
  EXPECT_EQ(RoundHalfEven(0.5L), 0);
  EXPECT_EQ(RoundHalfEven(1.5L), 2);
  EXPECT_EQ(RoundHalfEven(-0.5L), 0);
  EXPECT_EQ(RoundHalfEven(-1.5L), -2);
  EXPECT_EQ(RoundHalfEven(2.4999L), 2);
  EXPECT_EQ(RoundHalfEven(-2.5001L), -3);
}

TEST(MathSort, CaseInsensitiveByCharacter) {
  EXPECT_TRUE(SortLess("apple", "Banana"));
  EXPECT_FALSE(SortLess("Banana", "apple"));
  EXPECT_TRUE(SortLess("abc", "ABCD"));  // a proper prefix comes first
  EXPECT_FALSE(SortLess("A", "a"));
  EXPECT_FALSE(SortLess("a", "A"));
  EXPECT_TRUE(SortLess("z", Sj("ア")));  // single bytes before double-byte characters
  // ア is 0x83 0x41: its second byte is not a letter to fold (0x83 0x61 is ヂ).
  EXPECT_TRUE(SortLess(Sj("ア"), Sj("ヂ")));
  EXPECT_FALSE(SortLess(Sj("ヂ"), Sj("ア")));
  // ソ (0x835C) and 表 (0x955C) compare by their whole code.
  EXPECT_TRUE(SortLess(Sj("ソ"), Sj("表")));
  EXPECT_TRUE(SortLess("\\", Sj("ソ")));
}

}  // namespace
}  // namespace raku
