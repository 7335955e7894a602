// The file family: handles that keep a file open for line and byte access.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kFileHandleFamily;

}  // namespace raku
