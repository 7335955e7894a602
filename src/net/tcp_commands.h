#pragma once
#include "core/registry.h"

namespace raku {

// One TCP client and one TCP server whose events jump to labels.
extern const Family kTcpFamily;

}  // namespace raku
