// Picture file formats, each from bytes in memory to a picture and back.
// Decoders check every size and offset against the bytes they were given:
// a truncated or forged file is refused, never read past its end.
#pragma once
#include <cstdint>
#include <vector>

#include "gui/picture.h"

namespace raku {

enum class DecodeError { None, Broken, TooLarge };

using Bytes = std::vector<std::uint8_t>;

// Little-endian fields, as the bitmap and icon formats store them; the
// reader's caller has checked that the bytes are there.
inline std::uint32_t Le16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
inline std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
inline void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8 & 0xFF);
}
inline void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// Windows bitmaps: 1, 4, 8 (with palette, also run-length coded), 16, 24
// and 32 bits, bottom-up or top-down. The encoder writes the format the
// picture claims (formatBits), with the palette of that depth.
DecodeError DecodeBmp(const Bytes& bytes, Picture& out);
Bytes EncodeBmp(const Picture& p);
// The pixels of a device-independent bitmap that starts with its info header
// (as icons carry them); `height` is the header's, `rows` how many to read.
DecodeError DecodeDib(const Bytes& bytes, std::size_t at, int rows, Picture& out);

// Icons: the largest image of the file (bitmap or PNG), its transparent
// pixels on white. The encoder writes one 32×32 24-bit image whose pixels of
// the picture's bottom-left colour are transparent.
DecodeError DecodeIco(const Bytes& bytes, Picture& out);
Bytes EncodeIco(const Picture& p);
inline constexpr int kIconSize = 32;

// PNG through libpng (in the canvas module): any form read (alpha goes into the fourth byte of a
// 32-bit picture); written as 8-bit RGB.
DecodeError DecodePng(const Bytes& bytes, Picture& out);
bool EncodePng(const Picture& p, Bytes& out);

// JPEG through libjpeg (in the canvas module); quality 1 to 100.
DecodeError DecodeJpeg(const Bytes& bytes, Picture& out);
bool EncodeJpeg(const Picture& p, int quality, Bytes& out);

// The icon group `index` (0 first) of a Windows executable or library, as
// the bytes of an icon file; false when the file is no such program or has
// no icon of that index.
bool ExtractPeIcon(const Bytes& file, int index, Bytes& ico);

// ---- reduced pixel formats (palettes.cpp)
// The palette a bitmap of 1, 4 or 8 bits is written with (colour numbers).
const std::vector<std::uint32_t>& PaletteOf(int bits);
// The index of the palette entry nearest to a colour.
int NearestIndex(const std::vector<std::uint32_t>& palette, std::uint32_t colour);
// Gives every pixel the colour it keeps at `bits` per pixel (1, 4, 8 the
// nearest palette entry, 16 five bits a channel, 24 and 32 unchanged) and
// makes that the format the picture claims.
void ReduceToFormat(Picture& p, int bits);

}  // namespace raku
