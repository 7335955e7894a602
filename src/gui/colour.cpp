/*
 * Converts a colour text into a colour number with red in the low byte, and converts that number
 * to and from three channel bytes, Cairo's 0-to-1 doubles and Cairo's 32-bit pixel words. HexField
 * reads the "#" form two digits at a time.
 */
#include "gui/colour.h"

#include "base/numbers.h"

namespace raku {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two hexadecimal digits at `at`; 0 when either is missing or not hexadecimal.
std::uint32_t HexField(std::string_view text, std::size_t at) {
  if (at + 2 > text.size()) return 0;
  int high = HexDigit(text[at]), low = HexDigit(text[at + 1]);
  if (high < 0 || low < 0) return 0;
  return static_cast<std::uint32_t>(high * 16 + low);
}

}  // namespace

std::uint32_t ColourNumber(std::string_view text) {
  // "#FF8000" gives 0xFF | 0x80 << 8 | 0x00 << 16 = 33023; a missing or non-hexadecimal field adds
  // 0.
  if (!text.empty() && text[0] == '#') return HexField(text, 1) | HexField(text, 3) << 8 | HexField(text, 5) << 16;
  return static_cast<std::uint32_t>(TruncInt(ToNumber(text))) & 0xFFFFFFu;
}

Channels ToChannels(std::uint32_t colour) {
  return {static_cast<std::uint8_t>(colour & 0xFF), static_cast<std::uint8_t>(colour >> 8 & 0xFF),
          static_cast<std::uint8_t>(colour >> 16 & 0xFF)};
}

std::uint32_t ColourOfChannels(Channels c) {
  return static_cast<std::uint32_t>(c.red) | static_cast<std::uint32_t>(c.green) << 8 |
         static_cast<std::uint32_t>(c.blue) << 16;
}

Rgb ToRgb(std::uint32_t colour) {
  Channels c = ToChannels(colour);
  return {c.red / 255.0, c.green / 255.0, c.blue / 255.0};
}

std::uint32_t ColourOfPixel(std::uint32_t pixel) {
  // Swaps the low and third bytes and drops alpha: pixel 0xFF112233 gives colour 0x332211. The
  // swap undoes itself, so PixelOfColour reuses it and adds an opaque alpha byte.
  return (pixel >> 16 & 0xFF) | (pixel & 0xFF00) | (pixel & 0xFF) << 16;
}

std::uint32_t PixelOfColour(std::uint32_t colour) { return 0xFF000000u | ColourOfPixel(colour); }

}  // namespace raku
