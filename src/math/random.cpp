// Random numbers: 乱数, RND and 乱数初期化. The generator is the 32-bit state
// RandomSeed of the interpreter, advanced as state * 134775813 + 1 on every
// draw, so a script that sets a seed gets the same sequence every time.
#include <chrono>
#include <cmath>

#include "core/args.h"
#include "core/raku.h"
#include "math/random.h"
#include "math/arithmetic_commands.h"
#include "math/array_commands.h"

namespace raku {

std::uint32_t ClockSeed() {
  return static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

namespace {

struct RandomState {
  std::uint32_t seed = ClockSeed();
};

}  // namespace

std::uint32_t& RandomSeed(TRakuBase& r) { return r.FamilyState<RandomState>().seed; }

void RandomStep(std::uint32_t& state) { state = state * 134775813u + 1u; }

std::uint32_t RandomBelow(std::uint32_t& state, std::uint32_t n) {
  RandomStep(state);
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state) * n) >> 32);
}

long double RandomReal(std::uint32_t& state) {
  RandomStep(state);
  return std::ldexp(static_cast<long double>(state), -32);
}

namespace {

// 乱数: an integer below n (100 when left out); n is taken as an unsigned
// 32-bit number, so 0 always gives 0.
void CmdRandom(TRakuBase& r, Args& a) {
  std::int32_t n = a.Omitted() ? 100 : ArgInt32(a, 0);
  r.SetResultInt(RandomBelow(RandomSeed(r), static_cast<std::uint32_t>(n)));
}

void CmdRnd(TRakuBase& r, Args&) { r.SetResultNumber(RandomReal(RandomSeed(r))); }

// 乱数初期化: -1 seeds from the clock, any other value becomes the state.
void CmdRandomize(TRakuBase& r, Args& a) {
  std::int32_t seed = ArgInt32(a, 0);
  RandomSeed(r) = seed == -1 ? ClockSeed() : static_cast<std::uint32_t>(seed);
}

const CommandRow kCommands[] = {
    {"乱数", "?の", "0からn-1までの乱数を返す", CmdRandom},
    {"RND", "", "0以上1未満の実数の乱数を返す", CmdRnd},
    {"乱数初期化", "?で", "乱数の種を設定する(-1なら時計から)", CmdRandomize},
};

}  // namespace

const Family kRandomFamily = {"random", kCommands, {}};

}  // namespace raku
