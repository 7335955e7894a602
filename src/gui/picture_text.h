// Text on a picture: smoothed (文字描画) by drawing the line at three times
// its size in hard-edged white on black and blending the text colour by the
// coverage of each 3×3 block; plain (文字表示) with hard edges.
#pragma once
#include <cstdint>
#include <string>

#include "gui/fonts.h"

namespace raku {

class Canvas;

void DrawSmoothLine(Canvas& target, int x, int y, const std::string& line, const ResolvedFont& font,
                    std::uint32_t colour);

}  // namespace raku
