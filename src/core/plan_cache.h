// The switch of the engine's caches of what it has read. With the caches
// off every statement and expression is read from its text each time; both
// ways must give the same run, which the fuzzers and CI compare.
#pragma once
#include <cstring>
#include <memory>
#include <string>

#include "core/line_prefix.h"

namespace raku {

namespace detail {
bool PlanCacheSwitchFromEnvironment();
// Set before main runs: asking it costs no check of a first use.
inline bool planCacheEnabled = PlanCacheSwitchFromEnvironment();
}  // namespace detail

// On unless the environment sets RAKUPO_NO_PLAN_CACHE to a non-empty value
// other than "0"; tests may change it. Asked before every statement.
inline bool& PlanCacheEnabled() { return detail::planCacheEnabled; }

// Whether the statement text a plan was made from still stands at `at`. A
// plan's text holds no NUL but perhaps its last byte (a statement that ends
// its text), and the text at `at` ends at its NUL, so the comparison stops
// there and never reads past either text.
inline bool SameStatementText(const char* at, const std::string& source) {
  return std::strncmp(at, source.data(), source.size()) == 0;
}

// Whether a plan made at `at` from the bytes `source` still serves there.
// Texts that run are never changed in place, and while the text that held
// the bytes (`holder`) lives no other text can stand at its addresses: the
// plan then serves without comparing. Once the holder is gone, or when it
// was not known, the bytes at the place are compared, as another text may
// stand there now.
inline bool PlannedTextStands(const char* at, const std::string& source,
                              const std::weak_ptr<const std::string>& holder) {
  return !holder.expired() || SameStatementText(at, source);
}

// Passing the line break that ends a planned statement, as PassLineBreak
// passes it: the line breaks and blanks, then the next line's prefix; and
// the blanks that indent the next line, which the reader skips before it
// reads a statement (a comma is left to it: it may join two lines). Read
// once from the bytes there; a plan keeps them in its text, so the pass
// serves only while they stand.
struct KeptLineBreak {
  std::size_t length = 0;  // the bytes passed (0: nothing kept)
  int line = -1;           // the line number the prefix gives, or -1
};

inline KeptLineBreak LineBreakAt(const char* at) {
  KeptLineBreak kept;
  const char* p = at;
  while (*p == '\r' || *p == '\n' || *p == ' ' || *p == '\t') ++p;
  int line = 0;
  if (ParseLinePrefix(p, line)) {
    kept.line = line;
    while (*p == ' ' || *p == '\t') ++p;
  }
  kept.length = static_cast<std::size_t>(p - at);
  return kept;
}

inline void PassKeptLineBreak(const KeptLineBreak& kept, const char*& cur, int& line) {
  cur += kept.length;
  if (kept.line >= 0) line = kept.line;
}

// Whether the text from `from` to `to` stays on one line (and holds no
// NUL): reading it moves no line number, so what was read there can be kept.
inline bool OnOneLine(const char* from, const char* to) {
  for (const char* p = from; p < to; ++p)
    if (*p == '\r' || *p == '\n' || *p == '\0') return false;
  return true;
}

}  // namespace raku
