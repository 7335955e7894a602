// The timer family: a one-shot timer that jumps to a label.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kTimerFamily;

}  // namespace raku
