// The display family: 表示 and the display variables of the main window.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kDisplayFamily;

}  // namespace raku
