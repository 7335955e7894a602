// The family of file and folder management: copy, delete, rename, move,
// links, the working folder, folders and attributes.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kFolderFamily;

}  // namespace raku
