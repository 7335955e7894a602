// The family of the clock: the current time and date, date and time
// arithmetic, the Japanese era and waiting.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kTimeFamily;

}  // namespace raku
