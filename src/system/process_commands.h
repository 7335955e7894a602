// The family of other programs: starting programs, documents, URLs and
// scripts, with or without waiting, and opening with the desktop.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kProcessFamily;

}  // namespace raku
