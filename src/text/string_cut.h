// The string commands: splitting texts and cutting pieces off variables.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kStringCutFamily;

}  // namespace raku
