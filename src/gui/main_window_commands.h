// The commands that act on the main window as a whole.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kMainWindowFamily;

}  // namespace raku
