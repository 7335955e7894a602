// Language commands and engine variables.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kCoreFamily;

}  // namespace raku
