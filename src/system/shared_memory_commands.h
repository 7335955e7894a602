// 共有保存 / 共有読込: a named block of 256 bytes shared by Rakupo processes.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kSharedMemoryFamily;

}  // namespace raku
