// The palettes of the reduced pixel formats: black and white; the sixteen
// colours of the classic VGA set; for 256 colours a 6×6×6 colour cube with
// 40 further greys.
#include <array>

#include "gui/codecs.h"

namespace raku {

namespace {

std::uint32_t Colour(int r, int g, int b) { return r | g << 8 | b << 16; }

std::vector<std::uint32_t> MakePalette(int bits) {
  std::vector<std::uint32_t> p;
  if (bits == 1) return {Colour(0, 0, 0), Colour(255, 255, 255)};
  if (bits == 4) {
    static const int kVga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (const auto& c : kVga) p.push_back(Colour(c[0], c[1], c[2]));
    return p;
  }
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) p.push_back(Colour(r * 51, g * 51, b * 51));
  // Greys between the cube's own (which are multiples of 51).
  for (int i = 1, added = 0; added < 40; ++i) {
    int v = i * 255 / 41;
    if (v % 51 == 0) continue;
    p.push_back(Colour(v, v, v));
    ++added;
  }
  return p;
}

}  // namespace

const std::vector<std::uint32_t>& PaletteOf(int bits) {
  static const std::array<std::vector<std::uint32_t>, 3> palettes = {MakePalette(1), MakePalette(4), MakePalette(8)};
  return palettes[bits == 1 ? 0 : bits == 4 ? 1 : 2];
}

int NearestIndex(const std::vector<std::uint32_t>& palette, std::uint32_t colour) {
  int r = colour & 0xFF, g = colour >> 8 & 0xFF, b = colour >> 16 & 0xFF;
  int best = 0;
  long bestDistance = -1;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    std::uint32_t c = palette[i];
    long dr = r - static_cast<int>(c & 0xFF), dg = g - static_cast<int>(c >> 8 & 0xFF),
         db = b - static_cast<int>(c >> 16 & 0xFF);
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void ReduceToFormat(Picture& p, int bits) {
  if (bits == 1 || bits == 4 || bits == 8) {
    const auto& palette = PaletteOf(bits);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) p.SetColour(x, y, palette[NearestIndex(palette, p.ColourAt(x, y))]);
  } else if (bits == 16) {
    // Five bits a channel, widened back as a bitmap reader does (v << 3 | v >> 2).
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        std::uint8_t* px = p.At(x, y);
        for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>((px[c] & 0xF8) | px[c] >> 5);
      }
  }
  p.formatBits = bits;
}

}  // namespace raku
