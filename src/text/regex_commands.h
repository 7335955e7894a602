// The regular-expression family: 正規表現マッチ (RE), 正規表現区切る,
// 正規表現置換, 正規表現入換 and the variable マッチ数.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kRegexFamily;

}  // namespace raku
