// The printing commands.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kPrintFamily;

}  // namespace raku
