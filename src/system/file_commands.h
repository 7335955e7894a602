// The file family: reading and writing whole files.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kFileIoFamily;

}  // namespace raku
