// The string commands: character classes and character codes.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kStringCharFamily;

}  // namespace raku
