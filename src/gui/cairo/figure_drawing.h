// Figures on a Cairo canvas, by the rules gui/figures.h states.
#pragma once
#include <cstdint>

#include "gui/figures.h"

namespace raku {

class Canvas;

void DrawLine(Canvas& c, const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2);
void DrawRectangle(Canvas& c, const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2);
void DrawEllipse(Canvas& c, const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2);
// Corners rounded by an ellipse of cornerWidth × cornerHeight.
void DrawRoundRect(Canvas& c, const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2, int cornerWidth,
                   int cornerHeight);
// A closed outline through the points, filled (alternate filling).
void DrawPolygon(Canvas& c, const Pen& pen, const Brush& brush, const Points& points);
// One pixel; nothing outside the canvas.
void SetCanvasPixel(Canvas& c, int x, int y, std::uint32_t colour);

}  // namespace raku
