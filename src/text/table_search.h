// The table (表) commands: picking rows, 表検索, 表フィールド名.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kTableSearchFamily;

}  // namespace raku
