// Constants and system variables, registered last.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kConstantsFamily;

}  // namespace raku
