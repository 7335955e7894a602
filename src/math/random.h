// Random numbers: 乱数, RND and 乱数初期化; the generator is a 32-bit state.
#pragma once
#include <cstdint>

#include "core/registry.h"

namespace raku {

class TRakuBase;

extern const Family kRandomFamily;

std::uint32_t ClockSeed();
// The interpreter's generator state (seeded from the clock when first used).
std::uint32_t& RandomSeed(TRakuBase& r);
// Advances the state: state * 134775813 + 1 (mod 2^32).
void RandomStep(std::uint32_t& state);
// Advances the state and draws an integer below n (0 when n is 0).
std::uint32_t RandomBelow(std::uint32_t& state, std::uint32_t n);
// Advances the state and draws a real number in [0, 1).
long double RandomReal(std::uint32_t& state);

}  // namespace raku
