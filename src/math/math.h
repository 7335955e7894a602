// Arithmetic, mathematics and arrays: arithmetic on variables, integer bit
// operations and rounding (arithmetic_commands.cpp), random numbers
// (random.cpp), the mathematical functions (math_functions.cpp) and the
// one-dimensional array commands with their statistics (array_commands.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/registry.h"

namespace raku {

class Args;
class TRakuBase;

extern const Family kArithmeticFamily;
extern const Family kRandomFamily;
extern const Family kMathFunctionFamily;
extern const Family kArrayFamily;

// ---- shared by the families (arithmetic_commands.cpp)

// x truncated toward zero; outside the 32-bit signed range it fails with the
// range error naming `shown` (the argument as the script gave it).
std::int32_t CheckedInt32(long double x, std::string_view shown);
// Argument i read as a number and checked as above.
std::int32_t ArgInt32(Args& a, std::size_t i);
// Stores a real result; an infinite or undefined one fails with the
// floating-point error instead of being written.
void SetRealResult(TRakuBase& r, long double x);

// x truncated toward zero (TruncateAt) or rounded to the nearest, a tie to the
// even neighbour (RoundAt), at `places` decimal places (negative: to tens,
// hundreds, ...). A product that lies within a few units in the last place of
// an integer or a half is taken as exact, so decimal inputs such as 0.29 or
// 1.005 are cut where their decimal digits say.
long double TruncateAt(long double x, std::int32_t places);
long double RoundAt(long double x, std::int32_t places);
// Rounding to the nearest integer, a tie to the even neighbour.
long double RoundHalfEven(long double x);

// ---- the random generator (random.cpp): a 32-bit state
std::uint32_t ClockSeed();
// The interpreter's generator state (seeded from the clock when first used).
std::uint32_t& RandomSeed(TRakuBase& r);
// Advances the state: state * 134775813 + 1 (mod 2^32).
void RandomStep(std::uint32_t& state);
// Advances the state and draws an integer below n (0 when n is 0).
std::uint32_t RandomBelow(std::uint32_t& state, std::uint32_t n);
// Advances the state and draws a real number in [0, 1).
long double RandomReal(std::uint32_t& state);

// ---- arrays (array_commands.cpp)
// Case-insensitive order of ソート: ASCII letters compare without case,
// everything else by its bytes (double-byte characters by their code).
bool SortLess(std::string_view a, std::string_view b);
// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace raku
