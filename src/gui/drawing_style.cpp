/*
 * Builds the pen and brush afresh for each figure from the display variables and the style indices
 * kept in the interpreter's DrawingStyles state. Nothing is cached, so a changed variable applies
 * to the next figure.
 */
#include "gui/drawing_style.h"

#include <algorithm>

#include "base/numbers.h"
#include "core/raku.h"
#include "gui/colour.h"
#include "gui/text_style.h"

namespace raku {

DrawingStyles& StylesOf(TRakuBase& r) { return r.FamilyState<DrawingStyles>(); }

Pen CurrentPen(TRakuBase& r) {
  Pen pen;
  pen.colour = ColourNumber(VariableText(r, "ペン色"));
  // Not a number (or 0): one pixel, as a zero-width pen draws.
  std::int64_t width = TruncInt(ToNumber(VariableText(r, "ペン太さ")));
  // The width is kept within 1 to 10000. "3.7" gives 3, "50000" gives 10000.
  pen.width = static_cast<int>(std::clamp<std::int64_t>(width, 1, 10000));
  pen.style = StylesOf(r).pen;
  return pen;
}

Brush CurrentBrush(TRakuBase& r) {
  Brush brush;
  brush.colour = ColourNumber(VariableText(r, "塗り色"));
  brush.style = StylesOf(r).brush;
  return brush;
}

}  // namespace raku
