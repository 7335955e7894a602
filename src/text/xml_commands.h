// The XML commands: reading and writing the text and the attributes of an
// element named by a path, cutting an element out, listing the paths.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kXmlFamily;

}  // namespace raku
