// The file family: enciphered text files, combined-files containers and
// packed executables.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kPackageFamily;

}  // namespace raku
