// The string commands: extracting pieces of texts by characters and bytes.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kStringExtractFamily;

}  // namespace raku
