// The listing family: the files and folders matching masks, in one folder or
// a whole tree, and the time and size of the first match of a pattern.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kListingFamily;

}  // namespace raku
