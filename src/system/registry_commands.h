// The registry commands on the per-user settings store, and file
// associations written there.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kRegistryFamily;

}  // namespace raku
