// The command families in their registration order.
#pragma once
#include <vector>

#include "core/registry.h"

namespace raku {

std::vector<const Family*> Manifest();

}  // namespace raku
