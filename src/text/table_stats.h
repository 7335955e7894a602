// The table (表) commands: column statistics, row and column counts.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kTableStatsFamily;

}  // namespace raku
