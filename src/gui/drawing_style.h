// The pen and brush of figures: colours and width from the display
// variables (ペン色, ペン太さ, 塗り色), styles from the two style commands,
// kept per interpreter and read before every figure.
#pragma once
#include "gui/figures.h"

namespace raku {

class TRakuBase;

struct DrawingStyles {
  int pen = kPenSolid;
  int brush = kBrushSolid;
};
DrawingStyles& StylesOf(TRakuBase& r);

Pen CurrentPen(TRakuBase& r);
Brush CurrentBrush(TRakuBase& r);

}  // namespace raku
