// The string commands: byte access to a variable's value.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kStringByteFamily;

}  // namespace raku
