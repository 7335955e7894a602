// The table (表) commands: the four sorts and 表反転.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kTableSortFamily;

}  // namespace raku
