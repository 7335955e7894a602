/*
 * Draws a line of text smoothed by supersampling. The line is drawn at three times the font size,
 * hard-edged and white on black, on a separate canvas. The average of each 3×3 block of that
 * canvas then blends the text colour into a copy of the target's pixels. The result is put back on
 * the target at (x, y). The working picture is one pixel larger than a third of the large extent,
 * so the copied pixels sit at (1,1).
 */
#include "gui/picture_text.h"

#include <algorithm>

#include "gui/canvas.h"
#include "gui/picture.h"

namespace raku {

void DrawSmoothLine(Canvas& target, int x, int y, const std::string& line, const ResolvedFont& font,
                    std::uint32_t colour) {
  if (line.empty()) return;
  ResolvedFont large = font;
  large.points = font.points * 3;
  Canvas::Extent extent = target.TextExtent(line, large);
  // A third of the large extent plus one, e.g. a 100×40 extent gives a 34×14 picture.
  int sw = extent.width / 3 + 1, sh = extent.height / 3 + 1;
  // The target's pixels under the line, at offset (1,1).
  Picture small;
  if (!MakePicture(small, sw, sh, 24)) return;
  Picture under = target.GetPicture();
  // Only target pixels that fall inside the target are copied; the rest of small stays as
  // MakePicture left it.
  for (int j = 0; j + 1 < sh; ++j)
    for (int i = 0; i + 1 < sw; ++i) {
      int tx = x + i, ty = y + j;
      if (tx >= 0 && ty >= 0 && tx < under.width && ty < under.height)
        small.SetColour(i + 1, j + 1, under.ColourAt(tx, ty));
    }
  std::unique_ptr<Canvas> big = NewCanvas(3 * sw, 3 * sh, 0);
  // Drawn at (3,3) so that large block (i,j), pixels 3i to 3i+2, lines up with small pixel (i,j),
  // which holds the target's (x+i−1, y+j−1).
  big->DrawText(3, 3, line, large, 0xFFFFFF, false);
  Picture coverage = big->GetPicture();
  std::uint32_t text[3] = {colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF};  // blue, green, red
  for (int j = 1; j < sh - 1; ++j)
    for (int i = 1; i < sw - 1; ++i) {
      std::uint32_t sum = 0;
      for (int v = 0; v < 3; ++v)
        for (int u = 0; u < 3; ++u) sum += coverage.At(3 * i + u, 3 * j + v)[0];
      std::uint32_t c = sum / 9;
      std::uint8_t* px = small.At(i, j);
      // Blends in 256ths: c = 0 keeps the byte, and c = 255 gives (px + 255·text) / 256, almost
      // the text colour.
      for (int k = 0; k < 3; ++k) px[k] = static_cast<std::uint8_t>((px[k] * (256 - c) + c * text[k]) / 256);
    }
  Picture back;
  if (!MakePicture(back, sw - 1, sh - 1, 24)) return;
  // Shifting by (−1,−1) drops the padding row and column, so back's (0,0) is the target's (x,y).
  Blit(small, back, -1, -1);
  target.PutPicture(back, x, y);
}

}  // namespace raku
