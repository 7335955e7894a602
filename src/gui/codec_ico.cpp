// Icon files, read and written by us, and the icons inside Windows programs.
#include <algorithm>
#include <cstring>

#include "gui/codecs.h"

namespace raku {

namespace {


// One image of an icon: a PNG, or a bitmap of twice the icon's height (the
// colour rows, then the AND mask rows) whose masked pixels are transparent.
DecodeError DecodeIconImage(const Bytes& all, std::size_t at, std::size_t size, Picture& out) {
  // The image must lie within the file, with at least 8 bytes, so the signature test below can
  // read.
  if (at > all.size() || size > all.size() - at || size < 8) return DecodeError::Broken;
  // A copy, so the bitmap offsets below count from the image's own start.
  Bytes image(all.begin() + static_cast<std::ptrdiff_t>(at), all.begin() + static_cast<std::ptrdiff_t>(at + size));
  if (image[0] == 0x89 && image[1] == 'P') {
    DecodeError e = DecodePng(image, out);
    if (e != DecodeError::None) return e;
  } else {
    if (image.size() < 40) return DecodeError::Broken;
    // The stored height counts colour rows and mask rows together, so half of it is decoded as the
    // picture.
    int height = static_cast<std::int32_t>(Le32(image, 8)) / 2;
    int bits = static_cast<int>(Le16(image, 14));
    DecodeError e = DecodeDib(image, 0, height, out);
    if (e != DecodeError::None) return e;
    // The mask follows the colour rows; 32-bit images carry alpha instead.
    std::size_t colours = bits <= 8 ? (Le32(image, 32) ? Le32(image, 32) : 1u << bits) : 0;
    std::size_t colourStride = ((static_cast<std::size_t>(out.width) * bits + 31) / 32) * 4;
    // The mask starts after the header, palette and colour rows: a 32×32 4-bit image with 16
    // colours puts it at 40 + 64 + 16 * 32 = 616.
    std::size_t maskAt = Le32(image, 0) + colours * 4 + colourStride * out.height;
    std::size_t maskStride = ((static_cast<std::size_t>(out.width) + 31) / 32) * 4;
    if (bits == 32) {
      std::size_t pixelsAt = Le32(image, 0);
      for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
          // Alpha is each 32-bit pixel's fourth byte; rows are stored bottom-up, hence the flip.
          std::size_t i = pixelsAt + colourStride * (out.height - 1 - y) + 4 * x + 3;
          // Only fully transparent pixels are painted white here; partial alpha leaves the colour
          // as decoded.
          if (i < image.size() && image[i] == 0) out.SetColour(x, y, 0xFFFFFF);
        }
    } else if (maskAt + maskStride * out.height <= image.size()) {
      for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
          if (image[maskAt + maskStride * (out.height - 1 - y) + x / 8] >> (7 - x % 8) & 1)
            out.SetColour(x, y, 0xFFFFFF);
    }
  }
  // Only a PNG can give a 32-bit picture here, since DecodeDib always makes 24 bits.
  if (out.bits == 32) {
    // Alpha of a PNG image: blended onto white, as the icon is drawn.
    Picture flat = WithBits(out, 24);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        const std::uint8_t* s = out.At(x, y);
        std::uint8_t* d = flat.At(x, y);
        // Blended over white with rounding: alpha 0 gives 255, alpha 255 keeps the channel, and
        // channel 0 at alpha 128 gives (255 * 127 + 127) / 255 = 127.
        for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * s[3] + 255 * (255 - s[3]) + 127) / 255);
      }
    out = std::move(flat);
  }
  return DecodeError::None;
}

}  // namespace

DecodeError DecodeIco(const Bytes& b, Picture& out) {
  // A reserved word of 0, then type 1 (icon) or 2 (cursor), then the image count.
  if (b.size() < 6 || Le16(b, 0) != 0 || (Le16(b, 2) != 1 && Le16(b, 2) != 2)) return DecodeError::Broken;
  std::size_t count = Le16(b, 4);
  if (count == 0 || 6 + 16 * count > b.size()) return DecodeError::Broken;
  // The largest image, and of those the deepest.
  std::size_t best = 0;
  long bestScore = -1;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t e = 6 + 16 * i;
    // A stored width or height of 0 means 256.
    long w = b[e] ? b[e] : 256, h = b[e + 1] ? b[e + 1] : 256;
    // Area outweighs the bit count at offset 6: 48×48 at 8 bits scores 147464 against 65568 for
    // 32×32 at 32 bits. On equal scores the earlier entry stays.
    long score = (w * h) * 64 + static_cast<long>(Le16(b, e + 6));
    if (score > bestScore) {
      bestScore = score;
      best = e;
    }
  }
  // Entry offset 8 holds the image's size, and offset 12 its place in the file.
  return DecodeIconImage(b, Le32(b, best + 12), Le32(b, best + 8), out);
}

Bytes EncodeIco(const Picture& p) {
  const int n = kIconSize;
  // The transparent colour: the picture's bottom-left pixel.
  std::uint32_t clear = p.Empty() ? 0xFFFFFF : p.ColourAt(0, p.height - 1);
  bool transparentAll = p.Empty();
  // 32 pixels at 3 bytes make 96 bytes, a multiple of four, so colour rows need no padding.
  std::size_t colourStride = n * 3, maskStride = 4;  // 32 pixels: one 32-bit word
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, 1);
  // Info header, colour rows and mask rows: 40 + 96 * 32 + 4 * 32 = 3240 bytes.
  std::uint32_t imageSize = static_cast<std::uint32_t>(40 + colourStride * n + maskStride * n);
  // The single directory entry: width, height, no palette, a reserved byte, one plane, 24 bits,
  // the size, and offset 22 (the 6-byte header plus one 16-byte entry).
  b.push_back(n);
  b.push_back(n);
  b.push_back(0);
  b.push_back(0);
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, imageSize);
  Put32(b, 22);
  Put32(b, 40);
  Put32(b, n);
  // The doubled height covers the mask rows, as DecodeIconImage expects when it halves it.
  Put32(b, 2 * n);
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, static_cast<std::uint32_t>(colourStride * n + maskStride * n));
  // Resolution and colour counts, all 0.
  for (int i = 0; i < 4; ++i) Put32(b, 0);
  // Pixels beyond the picture's edge are transparent; a picture larger than 32×32 keeps only its
  // top-left corner.
  auto inside = [&](int x, int y) { return !transparentAll && x < p.width && y < p.height; };
  for (int y = n - 1; y >= 0; --y)
    for (int x = 0; x < n; ++x) {
      bool opaque = inside(x, y) && p.ColourAt(x, y) != clear;
      std::uint8_t px[3] = {0, 0, 0};
      // Transparent pixels are stored black, and the mask bit decides how they show.
      if (opaque) std::memcpy(px, p.At(x, y), 3);
      b.insert(b.end(), px, px + 3);
    }
  for (int y = n - 1; y >= 0; --y) {
    std::uint8_t row[4] = {0, 0, 0, 0};
    for (int x = 0; x < n; ++x)
      if (!(inside(x, y) && p.ColourAt(x, y) != clear)) row[x / 8] |= 1 << (7 - x % 8);
    b.insert(b.end(), row, row + 4);
  }
  return b;
}

namespace {

// A Windows program's resources: the section table maps their addresses to
// file offsets; every read is checked against the file.
struct PeResources {
  // A reference: a PeResources must not outlive the bytes it reads.
  const Bytes& file;
  std::size_t rootOffset = 0;  // file offset of the resource directory
  std::uint32_t rootRva = 0;
  struct Section {
    // rva is the section's address, size the larger of its virtual and raw sizes, and offset where
    // its raw data start in the file.
    std::uint32_t rva, size, offset;
  };
  std::vector<Section> sections;

  explicit PeResources(const Bytes& f) : file(f) {}

  // Written as a subtraction, so at + n cannot overflow.
  bool Has(std::size_t at, std::size_t n) const { return at <= file.size() && n <= file.size() - at; }

  // Must succeed before the other methods are used, since they read rootOffset and sections.
  bool Open() {
    if (!Has(0, 64) || file[0] != 'M' || file[1] != 'Z') return false;
    // Offset 60 of the DOS header points to the PE signature; the COFF header follows it.
    std::size_t pe = Le32(file, 60);
    if (!Has(pe, 24) || std::memcmp(&file[pe], "PE\0\0", 4) != 0) return false;
    std::size_t count = Le16(file, pe + 6), optionalSize = Le16(file, pe + 20);
    std::size_t opt = pe + 24;
    if (!Has(opt, 2)) return false;
    std::uint32_t magic = Le16(file, opt);
    // 0x20B marks PE32+, whose fixed fields are 16 bytes longer, so the data directories start
    // later.
    std::size_t dirs = magic == 0x20B ? opt + 112 : opt + 96;  // PE32+ or PE32
    // Data directory 2, the resources, holds an address and a size, and it must lie within the
    // optional header's stated size.
    if (!Has(dirs + 16, 8) || dirs + 24 > opt + optionalSize) return false;
    rootRva = Le32(file, dirs + 16);
    std::size_t table = opt + optionalSize;
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t s = table + 40 * i;
      if (!Has(s, 40)) return false;
      std::uint32_t vsize = Le32(file, s + 8), rawSize = Le32(file, s + 16);
      sections.push_back({Le32(file, s + 12), std::max(vsize, rawSize), Le32(file, s + 20)});
    }
    // An address of 0 means no resources.
    return rootRva && ToOffset(rootRva, rootOffset);
  }

  bool ToOffset(std::uint32_t rva, std::size_t& out) const {
    for (const auto& s : sections)
      if (rva >= s.rva && rva - s.rva < s.size) {
        out = s.offset + static_cast<std::size_t>(rva - s.rva);
        return out < file.size();
      }
    return false;
  }

  // The entries of the directory at `dir` (an offset from the root): id (or
  // -1 for a named one) and the entry's value.
  std::vector<std::pair<long, std::uint32_t>> Entries(std::uint32_t dir) const {
    std::vector<std::pair<long, std::uint32_t>> out;
    std::size_t at = rootOffset + dir;
    if (!Has(at, 16)) return out;
    // Named and numbered entry counts sit at 12 and 14; the 8-byte entries follow the 16-byte
    // header, and at most 4096 are read.
    std::size_t n = Le16(file, at + 12) + Le16(file, at + 14);
    for (std::size_t i = 0; i < n && i < 4096; ++i) {
      std::size_t e = at + 16 + 8 * i;
      if (!Has(e, 8)) break;
      std::uint32_t name = Le32(file, e);
      // A set high bit on the name marks a named entry.
      out.push_back({name & 0x80000000u ? -1 : static_cast<long>(name), Le32(file, e + 4)});
    }
    return out;
  }

  // The data of the first language under a name entry's value.
  bool Data(std::uint32_t value, std::size_t& at, std::size_t& size, int depth = 0) const {
    if (depth > 3) return false;
    // A set high bit marks a subdirectory, and its first entry is followed, at most four levels
    // down, so a cycle of directories ends.
    if (value & 0x80000000u) {
      auto e = Entries(value & 0x7FFFFFFFu);
      return !e.empty() && Data(e[0].second, at, size, depth + 1);
    }
    std::size_t d = rootOffset + value;
    // A data entry gives the data's address and then its size.
    if (!Has(d, 16) || !ToOffset(Le32(file, d), at)) return false;
    size = Le32(file, d + 4);
    return Has(at, size);
  }

  // The directory of one resource type.
  std::vector<std::pair<long, std::uint32_t>> OfType(long type) const {
    // The root lists types; a type's entry must point to a subdirectory, whose entries are the
    // names.
    for (const auto& [id, value] : Entries(0))
      if (id == type && value & 0x80000000u) return Entries(value & 0x7FFFFFFFu);
    return {};
  }
};

}  // namespace

bool ExtractPeIcon(const Bytes& file, int index, Bytes& ico) {
  PeResources pe(file);
  if (index < 0 || !pe.Open()) return false;
  // 14 is the icon group type, and 3 the type of single icon images.
  auto groups = pe.OfType(14);  // RT_GROUP_ICON
  if (static_cast<std::size_t>(index) >= groups.size()) return false;
  std::size_t at = 0, size = 0;
  if (!pe.Data(groups[index].second, at, size) || size < 6) return false;
  // A group holds a 6-byte header with its count at 4, then 14-byte entries whose last two bytes
  // are an icon's id.
  std::size_t count = Le16(file, at + 4);
  if (6 + 14 * count > size || count == 0) return false;
  auto icons = pe.OfType(3);  // RT_ICON
  // An icon file: its directory, then each image the group names.
  std::vector<Bytes> images;
  std::vector<std::size_t> entries;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t e = at + 6 + 14 * i;
    long id = static_cast<long>(Le16(file, e + 12));
    for (const auto& [iconId, value] : icons) {
      std::size_t ia = 0, is = 0;
      // The first icon with that id is taken; ids with no icon are skipped.
      if (iconId == id && pe.Data(value, ia, is)) {
        images.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(ia),
                            file.begin() + static_cast<std::ptrdiff_t>(ia + is));
        entries.push_back(e);
        break;
      }
    }
  }
  if (images.empty()) return false;
  ico.clear();
  Put16(ico, 0);
  Put16(ico, 1);
  // The count is of the images found, which may be fewer than the group lists.
  Put16(ico, static_cast<std::uint32_t>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // The group entry's first 8 bytes (width, height, colours, reserved, planes, bit count) match
    // an icon file entry's; then come the size and offset of this file.
    ico.insert(ico.end(), file.begin() + static_cast<std::ptrdiff_t>(entries[i]),
               file.begin() + static_cast<std::ptrdiff_t>(entries[i] + 8));
    Put32(ico, static_cast<std::uint32_t>(images[i].size()));
    Put32(ico, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) ico.insert(ico.end(), image.begin(), image.end());
  return true;
}

}  // namespace raku
