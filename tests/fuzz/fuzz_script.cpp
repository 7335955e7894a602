// A whole script run in a host without a window: the bytes are loaded like a
// script file, prepared and run to the end, the end handler included. Runs
// under AddressSanitizer and UndefinedBehaviorSanitizer. A step budget cuts a
// script that never ends short, and writes are refused by the security level.
// The same script run again without the plan cache must do exactly the same.
#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "app/manifest.h"
#include "core/plan_cache.h"
#include "core/raku.h"
#include "fuzz_host.h"
#include "math/arithmetic_commands.h"
#include "math/array_commands.h"
#include "math/math_functions.h"
#include "math/random.h"
#include "os/ospath.h"

namespace {

using namespace raku;

// Enough for the loops of the golden scripts; a script that needs more is cut.
constexpr std::uint64_t kStepBudget = 20000;

struct Outcome {
  std::string observed;   // output, error log, status and それ
  bool cutShort = false;  // the step budget ended the run
  // The random generator's state at the end: a script that seeded it from
  // the clock (-1で 乱数初期化) ends with another state on every run.
  std::uint32_t randomState = 0;
};

Outcome RunScript(const std::string& source) {
  fuzz::ReturnToEmptyFolder();
  fuzz::FuzzHost host;
  TRakuBase r(host, Manifest());
  r.SecurityLevel = 2;  // high: every write, deletion and the like is refused
  r.StepBudget = kStepBudget;
  RandomSeed(r) = 1;
  r.MainPath = "fuzz.rkp";
  r.ScriptDir = "./";
  r.SetSource("fuzz.rkp", source);
  if (r.Prepare()) {
    r.RunMain();
    if (!r.Closed) r.CloseRequest();
  }
  Outcome o;
  o.cutShort = r.StepsRun > r.StepBudget;
  o.randomState = RandomSeed(r);
  o.observed = std::move(host.shown);
  o.observed += "\n[shown bytes] " + std::to_string(host.shownBytes);
  o.observed += "\n[log]\n" + r.ErrorLog;
  o.observed += "\n[status] " + std::to_string(r.ExitStatus);
  if (r.ResultWord) o.observed += "\n[sore] " + r.ResultWord->Value();
  return o;
}

// To standard error, and into the folder RAKUPO_FUZZ_REPORTS names when it is
// set (in -fork mode the workers' output is not kept).
void Report(const char* what, const std::string& a, const std::string& b) {
  std::string text = std::string(what) + "\n--- with the plan cache\n" + a + "\n--- without it\n" + b + "\n";
  std::fputs(text.c_str(), stderr);
  if (const char* folder = std::getenv("RAKUPO_FUZZ_REPORTS")) {
    std::string path = std::string(folder) + "/report-" + std::to_string(getpid()) + "-" +
                       std::to_string(std::hash<std::string>{}(text));
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
  }
}

// The plan cache must never change what a script does. A script whose
// outcome changes from run to run by itself (a clock seed) or that ran out of
// steps (a plan may take several tokens in one step) proves nothing.
void CompareWithoutPlanCache(const std::string& source, const Outcome& cached) {
  if (cached.cutShort) return;
  bool& enabled = PlanCacheEnabled();
  enabled = false;
  Outcome plain = RunScript(source);
  enabled = true;
  if (plain.cutShort || plain.observed == cached.observed) return;
  Outcome again = RunScript(source);
  if (again.cutShort || again.observed != cached.observed || again.randomState != cached.randomState) return;
  Report("a script ran differently without the plan cache", cached.observed, plain.observed);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  raku::fuzz::EnterEmptyFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  struct Job {
    std::string source;
  } job{ScriptTextFromBytes(std::string_view(reinterpret_cast<const char*>(data), size))};
  // Scripts recurse on the machine stack (calls, nested runs, expressions) as
  // deep as the interpreter's guards allow, so they run, as in the program, on
  // a thread with a large stack.
  auto run = [](void* p) -> void* {
    auto* j = static_cast<Job*>(p);
    Outcome cached = RunScript(j->source);
    CompareWithoutPlanCache(j->source, cached);
    return nullptr;
  };
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 512u * 1024 * 1024);
  pthread_t thread;
  if (pthread_create(&thread, &attr, run, &job) != 0) {
    std::perror("rakupo fuzz: no thread");
    std::abort();
  }
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  return 0;
}
