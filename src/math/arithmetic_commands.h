// Arithmetic on variables, integer bit operations and rounding, and what the
// arithmetic families share: checked 32-bit arguments, real results, rounding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/registry.h"

namespace raku {

class Args;
class TRakuBase;

extern const Family kArithmeticFamily;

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

}  // namespace raku
