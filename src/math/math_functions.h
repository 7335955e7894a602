// The mathematical functions.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kMathFunctionFamily;

}  // namespace raku
