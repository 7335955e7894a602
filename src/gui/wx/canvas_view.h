// Showing a canvas in a control: its pixels copied as they are (the canvas
// draws, the toolkit only shows what it holds).
#pragma once
#include <cstdint>

class wxDC;
class wxSize;

namespace raku {

class Canvas;

// Paints the canvas at (0,0) of the area, or stretched over it, and the
// background colour (a colour number) beyond it; only the background when
// there is no canvas.
void PaintCanvas(wxDC& dc, const Canvas* canvas, std::uint32_t background, const wxSize& area, bool stretch = false);

}  // namespace raku
