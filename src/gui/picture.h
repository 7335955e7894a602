// A picture as the filters and codecs see it: rows from the top, each pixel
// blue, green, red (and a fourth byte in 32-bit pictures). Canvases hold
// their own pixels; a picture goes to and from a Cairo canvas only through
// cairo/picture_cairo.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace raku {

struct Picture {
  int width = 0, height = 0;
  int bits = 24;  // bytes per pixel: 3 (24) or 4 (32)
  // The pixel format the picture claims (画像ビット数変更): 1, 4, 8, 16, 24
  // or 32. The pixels stay 24 or 32 bits; a bitmap file is written at it.
  int formatBits = 24;
  std::vector<std::uint8_t> data;

  bool Empty() const { return width <= 0 || height <= 0; }
  int BytesPerPixel() const { return bits / 8; }
  std::size_t Stride() const { return static_cast<std::size_t>(width) * BytesPerPixel(); }
  std::uint8_t* Row(int y) { return data.data() + static_cast<std::size_t>(y) * Stride(); }
  const std::uint8_t* Row(int y) const { return data.data() + static_cast<std::size_t>(y) * Stride(); }
  std::uint8_t* At(int x, int y) { return Row(y) + static_cast<std::size_t>(x) * BytesPerPixel(); }
  const std::uint8_t* At(int x, int y) const { return Row(y) + static_cast<std::size_t>(x) * BytesPerPixel(); }
  // The colour number (red in the low byte) of a pixel inside the picture.
  std::uint32_t ColourAt(int x, int y) const {
    const std::uint8_t* p = At(x, y);
    return p[2] | p[1] << 8 | p[0] << 16;
  }
  void SetColour(int x, int y, std::uint32_t colour) {
    std::uint8_t* p = At(x, y);
    p[0] = colour >> 16 & 0xFF;
    p[1] = colour >> 8 & 0xFF;
    p[2] = colour & 0xFF;
  }
};

// The largest picture we agree to hold (pixels): beyond it a file is taken
// for broken rather than a picture, and a size asked for is refused.
inline constexpr std::int64_t kMaxPicturePixels = 1ll << 28;

// A picture of that size filled with one colour (black by default); false
// when the size is 0 or less or too large to hold.
bool MakePicture(Picture& out, int width, int height, int bits, std::uint32_t colour = 0);
// The same picture with 3 or 4 bytes per pixel (a fourth byte of 0 when it is
// added); the format it claims is kept.
Picture WithBits(const Picture& p, int bits);
// Copies `src` onto `dst` with its top-left corner at (x,y), clipped.
void Blit(const Picture& src, Picture& dst, int x, int y);

}  // namespace raku
