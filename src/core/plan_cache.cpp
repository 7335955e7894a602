/*
 * Reads the plan-cache switch from the environment once, before main runs.
 */
#include "core/plan_cache.h"

#include <cstdlib>
#include <cstring>

namespace raku {

bool detail::PlanCacheSwitchFromEnvironment() {
  const char* off = std::getenv("RAKUPO_NO_PLAN_CACHE");
  // Unset, empty or "0" keeps the caches on; any other value turns them off.
  return !(off && *off && std::strcmp(off, "0") != 0);
}

}  // namespace raku
