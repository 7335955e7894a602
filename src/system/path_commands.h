// The path family: what a path names (folder, file, the kind of drive), its
// absolute and short forms, and taking paths apart.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kPathFamily;

}  // namespace raku
