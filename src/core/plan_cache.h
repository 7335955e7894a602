// The switch of the engine's caches of what it has read. With the caches
// off every statement and expression is read from its text each time; both
// ways must give the same run, which the fuzzers and CI compare.
#pragma once
#include <cstring>
#include <string>

namespace raku {

namespace detail {
bool& PlanCacheSwitch();
}  // namespace detail

// On unless the environment sets RAKUPO_NO_PLAN_CACHE to a non-empty value
// other than "0"; tests may change it. Asked before every statement.
inline bool& PlanCacheEnabled() {
  static bool& enabled = detail::PlanCacheSwitch();
  return enabled;
}

// Whether the statement text a plan was made from still stands at `at`. A
// plan's text holds no NUL but perhaps its last byte (a statement that ends
// its text), and the text at `at` ends at its NUL, so the comparison stops
// there and never reads past either text.
inline bool SameStatementText(const char* at, const std::string& source) {
  return std::strncmp(at, source.data(), source.size()) == 0;
}

// Whether the text from `from` to `to` stays on one line (and holds no
// NUL): reading it moves no line number, so what was read there can be kept.
inline bool OnOneLine(const char* from, const char* to) {
  for (const char* p = from; p < to; ++p)
    if (*p == '\r' || *p == '\n' || *p == '\0') return false;
  return true;
}

}  // namespace raku
