// Figures on a canvas by the rules of Windows drawing, pixel for pixel where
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

class Canvas;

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

void DrawLine(Canvas& c, const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2);
void DrawRectangle(Canvas& c, const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2);
void DrawEllipse(Canvas& c, const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2);
// Corners rounded by an ellipse of cornerWidth × cornerHeight.
void DrawRoundRect(Canvas& c, const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2, int cornerWidth,
                   int cornerHeight);
// A closed outline through the points, filled (alternate filling).
void DrawPolygon(Canvas& c, const Pen& pen, const Brush& brush, const Points& points);
// One pixel; nothing outside the canvas.
void SetPixel(Canvas& c, int x, int y, std::uint32_t colour);

}  // namespace raku
