// The calculator on an arbitrary expression, with every command family
// registered (an expression may call commands as functions). A script error
// is an answer; anything else that escapes, or any memory fault or undefined
// behaviour, is a finding.
#include <cstdint>
#include <string>

#include "app/manifest.h"
#include "core/errors.h"
#include "core/raku.h"
#include "fuzz_host.h"
#include "math/random.h"

namespace {

using namespace raku;

struct Calculator {
  fuzz::FuzzHost host;
  TRakuBase r{host, Manifest()};
  Calculator() {
    r.SecurityLevel = 2;
    r.SetSource("fuzz.rkp", "");
    r.Prepare();
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  raku::fuzz::EnterEmptyFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fresh interpreter each time, so that an input's outcome never depends
  // on the inputs before it.
  Calculator c;
  RandomSeed(c.r) = 1;
  try {
    c.r.Calculate(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const EPlain&) {
  } catch (const ERaku&) {
  }
  return 0;
}
