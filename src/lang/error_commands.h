// Error policy and debugging aids.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kErrorFamily;

}  // namespace raku
