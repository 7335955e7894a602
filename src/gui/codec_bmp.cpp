// Windows bitmap files, read and written by us: no kept library writes the
// reduced formats (1, 4, 8 and 16 bits) that 画像ビット数変更 asks for.
#include <algorithm>
#include <cstring>
#include <limits>

#include "gui/codecs.h"

namespace raku {

namespace {


// A channel of `mask` widened to 8 bits by repeating its bits (five bits
// v become v << 3 | v >> 2), as the reduced formats are written.
std::uint8_t Channel(std::uint32_t v, std::uint32_t mask) {
  // A zero mask is an absent channel and reads as 0; the shift loop also needs a set bit to stop.
  if (!mask) return 0;
  int shift = 0, width = 0;
  while (!(mask >> shift & 1)) ++shift;
  while (shift + width < 32 && (mask >> (shift + width) & 1)) ++width;
  // The channel's bits, moved down to bit 0; width counts its contiguous set mask bits.
  std::uint32_t x = (v & mask) >> shift;
  // A channel of 8 or more bits keeps its top eight: a 10-bit channel drops its low two bits.
  if (width >= 8) return static_cast<std::uint8_t>(x >> (width - 8));
  std::uint32_t wide = x << (8 - width);
  // Repeating the bits fills the low end, so a channel's maximum becomes 255: with mask 0x7C00 and
  // v = 0x7C00, x = 31, wide = 248, and 248 | 248 >> 5 = 255.
  for (int s = width; s < 8; s += width) wide |= wide >> s;
  return static_cast<std::uint8_t>(wide);
}

// Fields of either info header form; core marks the 12-byte form, which has 16-bit sizes, no
// compression and three-byte palette entries.
struct Header {
  std::size_t size = 0;
  int width = 0, height = 0, bits = 0;
  std::uint32_t compression = 0, colours = 0;
  std::uint32_t masks[3] = {0, 0, 0};
  bool core = false;
};

bool ReadHeader(const Bytes& b, std::size_t at, Header& h) {
  if (at + 4 > b.size()) return false;
  // A header's first field is its own length: 12 for the core form, and 40 or more for the others.
  h.size = Le32(b, at);
  if (h.size == 12) {
    if (at + 12 > b.size()) return false;
    h.core = true;
    h.width = static_cast<int>(Le16(b, at + 4));
    h.height = static_cast<int>(Le16(b, at + 6));
    h.bits = static_cast<int>(Le16(b, at + 10));
    return true;
  }
  if (h.size < 40 || at + h.size > b.size()) return false;
  // Signed: a negative height marks a top-down bitmap.
  h.width = static_cast<std::int32_t>(Le32(b, at + 4));
  h.height = static_cast<std::int32_t>(Le32(b, at + 8));
  h.bits = static_cast<int>(Le16(b, at + 14));
  h.compression = Le32(b, at + 16);
  h.colours = Le32(b, at + 32);
  // Compression 3 and 6 are the bit-field forms; their masks are read in the order red, green,
  // blue.
  if (h.compression == 3 || h.compression == 6) {
    // The masks follow a 40-byte header, or stand inside a larger one.
    if (at + 52 > b.size()) return false;
    for (int i = 0; i < 3; ++i) h.masks[i] = Le32(b, at + 40 + 4 * i);
  } else if (h.bits == 16) {
    // Without bit fields, 16 bits means five bits a channel and 32 bits eight, with red highest.
    h.masks[0] = 0x7C00, h.masks[1] = 0x3E0, h.masks[2] = 0x1F;
  } else if (h.bits == 32) {
    h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
  }
  return true;
}

// Expands run-length coded rows (4 or 8 bits) into plain palette indices.
bool DecodeRle(const Bytes& b, std::size_t at, int width, int height, int bits, std::vector<std::uint8_t>& idx) {
  // Pixels that the codes never reach keep index 0, the first palette colour.
  idx.assign(static_cast<std::size_t>(width) * height, 0);
  int x = 0, y = 0;
  // put drops pixels outside the picture but still moves x, so a run past the row's end is cut
  // off, not wrapped.
  auto put = [&](std::uint8_t v) {
    if (x < width && y < height) idx[static_cast<std::size_t>(y) * width + x] = v;
    ++x;
  };
  while (at + 1 < b.size()) {
    std::uint8_t n = b[at], v = b[at + 1];
    at += 2;
    if (n) {
      // A run of n pixels: at 8 bits, n copies of v; at 4 bits the two nibbles alternate, high
      // first, so n = 3 and v = 0x12 give 1, 2, 1.
      for (int i = 0; i < n; ++i) put(bits == 8 ? v : (i % 2 ? v & 0xF : v >> 4));
      continue;
    }
    // Escape 0 ends the row, 1 ends the bitmap, and 2 moves right and up by the next two bytes.
    if (v == 0) {
      x = 0;
      ++y;
    } else if (v == 1) {
      return true;
    } else if (v == 2) {
      if (at + 1 >= b.size()) return false;
      x += b[at];
      y += b[at + 1];
      at += 2;
    } else {
      // Absolute mode: v literal pixels in v bytes at 8 bits, or (v+1)/2 bytes at 4 bits, padded
      // to an even count: 5 nibbles take 3 bytes and the step is 4.
      std::size_t len = bits == 8 ? v : (v + 1) / 2;
      if (at + len > b.size()) return false;
      for (int i = 0; i < v; ++i) put(bits == 8 ? b[at + i] : (i % 2 ? b[at + i / 2] & 0xF : b[at + i / 2] >> 4));
      at += (len + 1) & ~std::size_t{1};
    }
    if (y >= height) return true;
  }
  // Data that run out before an end code still count as success, keeping the pixels decoded so
  // far.
  return true;
}

}  // namespace

// The pixel rows are at pixelsAt when pixelsGiven is true, and right after the palette otherwise.
// A positive rows replaces the header's height, which also makes the rows bottom-up.
static DecodeError DecodeDibPixels(const Bytes& b, std::size_t headerAt, std::size_t pixelsAt, int rows, Picture& out,
                                   bool pixelsGiven) {
  Header h;
  if (!ReadHeader(b, headerAt, h)) return DecodeError::Broken;
  int width = h.width, height = rows > 0 ? rows : h.height;
  bool topDown = height < 0;
  // The most negative height has no positive counterpart: no picture is that tall.
  if (height == std::numeric_limits<int>::min()) return DecodeError::TooLarge;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) return DecodeError::Broken;
  // The product is taken in 64 bits, so huge header sizes cannot wrap past the limit.
  if (static_cast<std::int64_t>(width) * height > kMaxPicturePixels) return DecodeError::TooLarge;
  if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
    return DecodeError::Broken;
  // Run-length coding is accepted only at its own depth: compression 1 with 8 bits, or 2 with 4
  // bits.
  bool rle = (h.compression == 1 && h.bits == 8) || (h.compression == 2 && h.bits == 4);
  if (h.compression != 0 && h.compression != 3 && h.compression != 6 && !rle) return DecodeError::Broken;
  // The palette follows the header (and the masks of a 40-byte header).
  std::size_t paletteAt = headerAt + h.size + (h.size == 40 && (h.compression == 3 || h.compression == 6) ? 12 : 0);
  std::vector<std::uint32_t> palette;
  if (h.bits <= 8) {
    // The header's colour count is used when it is set and fits the depth, else the full 2^bits:
    // an 8-bit file claiming 16 colours reads 16 entries.
    std::size_t n = h.colours && h.colours <= (1u << h.bits) ? h.colours : (1u << h.bits);
    std::size_t entry = h.core ? 3 : 4;
    if (paletteAt + n * entry > b.size()) return DecodeError::Broken;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t* e = &b[paletteAt + i * entry];
      // File entries run blue, green, red; they are turned into colour numbers with red in the low
      // byte.
      palette.push_back(e[2] | e[1] << 8 | e[0] << 16);
    }
    if (!pixelsGiven) pixelsAt = paletteAt + n * entry;
  } else if (!pixelsGiven) {
    pixelsAt = paletteAt;
  }
  // Decoded pictures are always 24 bits; formatBits keeps the file's depth so that EncodeBmp
  // writes the same form back.
  if (!MakePicture(out, width, height, 24)) return DecodeError::TooLarge;
  out.formatBits = h.bits;
  auto colourOf = [&](std::size_t i) { return i < palette.size() ? palette[i] : 0u; };
  if (rle) {
    std::vector<std::uint8_t> idx;
    if (pixelsAt > b.size() || !DecodeRle(b, pixelsAt, width, height, h.bits, idx)) return DecodeError::Broken;
    // idx keeps the file's row order, bottom row first unless top-down, so it is flipped like
    // plain rows.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        out.SetColour(x, topDown ? y : height - 1 - y, colourOf(idx[static_cast<std::size_t>(y) * width + x]));
    return DecodeError::None;
  }
  // Rows are padded to whole 32-bit words: 10 pixels at 4 bits take 40 bits, rounded up to 64, a
  // stride of 8 bytes.
  std::size_t stride = ((static_cast<std::size_t>(width) * h.bits + 31) / 32) * 4;
  // Compared with the remaining length rather than summed, so pixelsAt + stride * height cannot
  // overflow.
  if (pixelsAt > b.size() || stride * height > b.size() - pixelsAt) return DecodeError::Broken;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* s = &b[pixelsAt + stride * y];
    int row = topDown ? y : height - 1 - y;
    for (int x = 0; x < width; ++x) {
      switch (h.bits) {
        case 1:
          out.SetColour(x, row, colourOf(s[x / 8] >> (7 - x % 8) & 1));
          break;
        case 4:
          out.SetColour(x, row, colourOf(x % 2 ? s[x / 2] & 0xF : s[x / 2] >> 4));
          break;
        case 8:
          out.SetColour(x, row, colourOf(s[x]));
          break;
        case 16: {
          std::uint32_t v = s[2 * x] | s[2 * x + 1] << 8;
          out.SetColour(x, row, Channel(v, h.masks[0]) | Channel(v, h.masks[1]) << 8 | Channel(v, h.masks[2]) << 16);
          break;
        }
        case 24:
          // The picture stores each pixel as blue, green, red, as the file does, so 24-bit pixels
          // copy straight.
          std::memcpy(out.At(x, row), s + 3 * x, 3);
          break;
        case 32: {
          std::uint32_t v =
              s[4 * x] | s[4 * x + 1] << 8 | s[4 * x + 2] << 16 | static_cast<std::uint32_t>(s[4 * x + 3]) << 24;
          out.SetColour(x, row, Channel(v, h.masks[0]) | Channel(v, h.masks[1]) << 8 | Channel(v, h.masks[2]) << 16);
          break;
        }
      }
    }
  }
  return DecodeError::None;
}

DecodeError DecodeDib(const Bytes& bytes, std::size_t at, int rows, Picture& out) {
  return DecodeDibPixels(bytes, at, 0, rows, out, false);
}

DecodeError DecodeBmp(const Bytes& b, Picture& out) {
  // 18 bytes cover the 14-byte file header and the info header's length field.
  if (b.size() < 18 || b[0] != 'B' || b[1] != 'M') return DecodeError::Broken;
  // Offset 10 of the file header says where the pixel rows begin.
  return DecodeDibPixels(b, 14, Le32(b, 10), 0, out, true);
}

Bytes EncodeBmp(const Picture& p) {
  int bits = p.formatBits;
  // Any other claimed depth writes 24 bits.
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 32) bits = 24;
  std::vector<std::uint32_t> palette;
  if (bits <= 8) palette = PaletteOf(bits);
  std::size_t stride = ((static_cast<std::size_t>(p.width) * bits + 31) / 32) * 4;
  // The pixels follow the 14-byte file header, the 40-byte info header and four bytes for each
  // palette entry.
  std::uint32_t pixelsAt = 14 + 40 + static_cast<std::uint32_t>(palette.size() * 4);
  Bytes b;
  b.reserve(pixelsAt + stride * p.height);
  b.push_back('B');
  b.push_back('M');
  Put32(b, static_cast<std::uint32_t>(pixelsAt + stride * p.height));
  Put32(b, 0);
  Put32(b, pixelsAt);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(p.width));
  // A positive height makes the rows bottom-up, matching the loop below, which starts at the last
  // row.
  Put32(b, static_cast<std::uint32_t>(p.height));
  Put16(b, 1);
  Put16(b, static_cast<std::uint32_t>(bits));
  Put32(b, 0);  // uncompressed
  Put32(b, static_cast<std::uint32_t>(stride * p.height));
  Put32(b, 3780);  // 96 dpi
  Put32(b, 3780);
  Put32(b, static_cast<std::uint32_t>(palette.size()));
  Put32(b, 0);
  for (std::uint32_t c : palette) {
    // Each entry is written as blue, green, red and a zero byte, the reverse of the colour
    // number's order.
    b.push_back(c >> 16 & 0xFF);
    b.push_back(c >> 8 & 0xFF);
    b.push_back(c & 0xFF);
    b.push_back(0);
  }
  std::vector<std::uint8_t> row(stride);
  for (int y = p.height - 1; y >= 0; --y) {
    // Clearing each row lets the palette depths OR their indices in and leaves the padding bytes
    // zero.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < p.width; ++x) {
      std::uint32_t c = p.ColourAt(x, y);
      const std::uint8_t* px = p.At(x, y);
      switch (bits) {
        case 1:
          row[x / 8] |= NearestIndex(palette, c) << (7 - x % 8);
          break;
        case 4:
          row[x / 2] |= NearestIndex(palette, c) << (x % 2 ? 0 : 4);
          break;
        case 8:
          row[x] = static_cast<std::uint8_t>(NearestIndex(palette, c));
          break;
        case 16: {
          // Five bits each, red highest, matching the default 16-bit masks that the decoder
          // assumes.
          std::uint32_t v = (px[2] >> 3) << 10 | (px[1] >> 3) << 5 | px[0] >> 3;
          row[2 * x] = v & 0xFF;
          row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
          break;
        }
        case 24:
          std::memcpy(&row[3 * x], px, 3);
          break;
        case 32:
          std::memcpy(&row[4 * x], px, 3);
          // A 24-bit picture has no alpha byte, so 0 is written.
          row[4 * x + 3] = p.bits == 32 ? px[3] : 0;
          break;
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

}  // namespace raku
