// The table (表) commands: columns, duplicates, joins, transposition.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kTableReshapeFamily;

}  // namespace raku
