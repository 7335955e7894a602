// User functions and local scopes.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kFunctionFamily;

}  // namespace raku
