// The string commands: wrapping, trimming and formatting texts.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kStringFormatFamily;

}  // namespace raku
