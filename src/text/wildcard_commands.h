// The wildcard family: マッチ.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kWildcardFamily;

}  // namespace raku
