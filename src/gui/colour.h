// Colours as scripts write them and as Cairo draws them. A script's colour
// number holds red in the low byte: red + green*256 + blue*65536, so "#0000FF"
// (blue) is 16711680.
#pragma once
#include <cstdint>
#include <string_view>

namespace raku {

// A colour text (Shift-JIS): "#RRGGBB" (a field that is not hexadecimal
// counts as 0), else a decimal number ("$" for hexadecimal); anything else is
// 0, black. Only the low 24 bits are kept.
std::uint32_t ColourNumber(std::string_view text);

// The three channels of a colour number, each 0 to 255 (a toolkit's colour),
// and the colour number of three channels.
struct Channels {
  std::uint8_t red, green, blue;
};
Channels ToChannels(std::uint32_t colour);
std::uint32_t ColourOfChannels(Channels c);

// The colour as Cairo wants it: each channel from 0 to 1.
struct Rgb {
  double red, green, blue;
};
Rgb ToRgb(std::uint32_t colour);

// A pixel of a Cairo RGB24/ARGB32 surface (0xAARRGGBB in memory order of a
// 32-bit word) as a colour number.
std::uint32_t ColourOfPixel(std::uint32_t pixel);
// A colour number as the 32-bit word of an opaque Cairo pixel.
std::uint32_t PixelOfColour(std::uint32_t colour);

}  // namespace raku
