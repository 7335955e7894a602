/*
 * Creates, converts and copies Picture pixel buffers. MakePicture sizes a buffer and can fill it,
 * WithBits moves pixels between 3- and 4-byte layouts, and Blit clips one picture onto another.
 */
#include "gui/picture.h"

#include <algorithm>
#include <cstring>

namespace raku {

bool MakePicture(Picture& out, int width, int height, int bits, std::uint32_t colour) {
  // The product is taken in 64 bits so that two large sides cannot overflow int before the limit
  // check.
  if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > kMaxPicturePixels) return false;
  out = Picture();
  out.width = width;
  out.height = height;
  out.bits = bits == 32 ? 32 : 24;
  out.formatBits = out.bits;
  out.data.resize(out.Stride() * height);
  // Resized data is zero, which is already black, so only a nonzero colour is painted: once along
  // row 0, then that row is copied down.
  if (colour != 0) {
    for (int x = 0; x < width; ++x) out.SetColour(x, 0, colour);
    for (int y = 1; y < height; ++y) std::memcpy(out.Row(y), out.Row(0), out.Stride());
  }
  return true;
}

Picture WithBits(const Picture& p, int bits) {
  bits = bits == 32 ? 32 : 24;
  if (p.bits == bits) return p;
  Picture out;
  out.width = p.width;
  out.height = p.height;
  out.bits = bits;
  out.formatBits = p.formatBits;
  out.data.assign(out.Stride() * std::max(p.height, 0), 0);
  int in = p.BytesPerPixel(), to = out.BytesPerPixel();
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* s = p.Row(y);
    std::uint8_t* d = out.Row(y);
    for (int x = 0; x < p.width; ++x, s += in, d += to) std::memcpy(d, s, 3);
  }
  return out;
}

void Blit(const Picture& src, Picture& dst, int x, int y) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // The clipped end is computed in 64 bits. For example, x=-5 with a source 20 wide on a
  // destination 10 wide gives x0=0 and x1=10, and reading starts at source column 5.
  int x1 = std::min<std::int64_t>(static_cast<std::int64_t>(x) + src.width, dst.width);
  int y1 = std::min<std::int64_t>(static_cast<std::int64_t>(y) + src.height, dst.height);
  if (x0 >= x1 || y0 >= y1) return;
  int in = src.BytesPerPixel(), to = dst.BytesPerPixel();
  for (int row = y0; row < y1; ++row) {
    const std::uint8_t* s = src.At(x0 - x, row - y);
    std::uint8_t* d = dst.At(x0, row);
    if (in == to) {
      std::memcpy(d, s, static_cast<std::size_t>(x1 - x0) * in);
      continue;
    }
    // When the layouts differ, only the three colour bytes move, and a destination's fourth byte
    // keeps its value.
    for (int col = x0; col < x1; ++col, s += in, d += to) std::memcpy(d, s, 3);
  }
}

}  // namespace raku
