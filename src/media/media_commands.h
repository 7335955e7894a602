// Sound and music commands.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kMediaFamily;

}  // namespace raku
