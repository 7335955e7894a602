// Conditions and loops.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kControlFamily;

}  // namespace raku
