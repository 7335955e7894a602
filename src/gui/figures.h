// The pen and brush of figures. Canvases draw figures by the rules of Windows drawing, pixel for pixel where
// scripts can tell: no antialiasing; a rectangle or ellipse covers its left
// and top edge but not its right and bottom one; a line leaves out its end
// pixel; an outline of odd width is centred on pixel centres (half a pixel
// in), of even width on pixel edges; dashed pens only at width 1 (their gaps
// take the brush colour while the brush is solid); hatch brushes are 8×8
// patterns fixed to the canvas origin; the clear pen and brush draw nothing.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace raku {

enum PenStyle { kPenSolid = 0, kPenDash, kPenDot, kPenDashDot, kPenDashDotDot, kPenClear };
enum BrushStyle {
  kBrushSolid = 0,
  kBrushClear,
  kBrushHorizontal,
  kBrushVertical,
  kBrushForwardDiagonal,   // "\"
  kBrushBackwardDiagonal,  // "/"
  kBrushCross,
  kBrushDiagonalCross,
};

struct Pen {
  std::uint32_t colour = 0;
  int width = 1;
  int style = kPenSolid;
};
struct Brush {
  std::uint32_t colour = 0xFFFFFF;
  int style = kBrushSolid;
};

using Points = std::vector<std::pair<int, int>>;

}  // namespace raku
