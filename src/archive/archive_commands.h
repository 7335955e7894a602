// The archive family: 圧縮, 解凍 and 自己解凍書庫作成, and their option
// variables.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kArchiveFamily;

}  // namespace raku
