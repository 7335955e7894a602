// Figures, pixels and the pen and brush styles; pictures and their filters;
// text on pictures.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kDrawingFamily;
extern const Family kPictureFamily;
extern const Family kFilterFamily;

}  // namespace raku
