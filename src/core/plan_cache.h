// The switch of the engine's caches of what it has read. With the caches
// off every statement and expression is read from its text each time; both
// ways must give the same run, which the fuzzers and CI compare.
#pragma once

namespace raku {

// On unless the environment sets RAKUPO_NO_PLAN_CACHE to a non-empty value
// other than "0"; tests may change it.
bool& PlanCacheEnabled();

}  // namespace raku
