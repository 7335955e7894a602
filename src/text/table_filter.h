// The table (表) commands: 表条件抽出.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kTableFilterFamily;

}  // namespace raku
