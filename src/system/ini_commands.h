// INI setting files and the main window's position saved in one.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kIniFamily;

}  // namespace raku
