// The string commands: counting, searching and replacing in texts.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kStringSearchFamily;

}  // namespace raku
