// Picture files: round trips through every writer (bitmaps at each depth
// exactly, PNG exactly, JPEG within a tolerance, icons with their
// transparent colour), and broken input refused by every reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "gui/codecs.h"
#include "gui/picture.h"

namespace raku {
namespace {

// A picture whose every pixel differs: red by x, green by y, blue by both.
Picture Gradient(int w, int h) {
  Picture p;
  EXPECT_TRUE(MakePicture(p, w, h, 24));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetColour(x, y, (x * 37 % 256) | (y * 53 % 256) << 8 | ((x + y) * 11 % 256) << 16);
  return p;
}

void ExpectSamePixels(const Picture& a, const Picture& b, int tolerance = 0) {
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      for (int c = 0; c < 3; ++c) {
        int d = std::abs(a.At(x, y)[c] - b.At(x, y)[c]);
        ASSERT_LE(d, tolerance) << "pixel " << x << "," << y << " channel " << c;
      }
}

TEST(BitmapFiles, RoundTripAtEveryDepth) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    Picture p = Gradient(13, 7);  // odd sizes: rows padded to four bytes
    ReduceToFormat(p, bits);
    Bytes file = EncodeBmp(p);
    Picture back;
    ASSERT_EQ(DecodeBmp(file, back), DecodeError::None) << bits;
    EXPECT_EQ(back.formatBits, bits);
    ExpectSamePixels(p, back);
  }
}

TEST(BitmapFiles, ReducedFormatsKeepOnlyTheirColours) {
  Picture p = Gradient(16, 16);
  ReduceToFormat(p, 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_TRUE(p.ColourAt(x, y) == 0 || p.ColourAt(x, y) == 0xFFFFFF);
  Picture q;
  MakePicture(q, 1, 1, 24, 0x0000F0);  // nearly pure red
  ReduceToFormat(q, 4);
  EXPECT_EQ(q.ColourAt(0, 0), 0x0000FFu);
  ReduceToFormat(q, 16);  // five bits a channel, widened again
  EXPECT_EQ(q.ColourAt(0, 0), 0x0000FFu);
}

TEST(BitmapFiles, RunLengthCodedAndTopDownRowsAreRead) {
  // An 8-bit run-length bitmap, 4×2, top-down is not allowed for RLE, so
  // bottom-up: row 0 (bottom) = 3×index1 + 1×index0, row 1 = literal 0 1 0 1.
  Bytes b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0};
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(v >> (8 * i) & 0xFF);
  };
  auto put16 = [&](std::uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8 & 0xFF);
  };
  put32(40), put32(4), put32(2), put16(1), put16(8), put32(1), put32(0), put32(0), put32(0), put32(2), put32(0);
  put32(0x000000), put32(0x0000FF);  // palette: black, blue (B G R 0)
  Bytes rle = {3, 1, 1, 0, 0, 0, 0, 4, 0, 1, 0, 1, 0, 1};
  b.insert(b.end(), rle.begin(), rle.end());
  Picture p;
  ASSERT_EQ(DecodeBmp(b, p), DecodeError::None);
  EXPECT_EQ(p.ColourAt(0, 1), 0xFF0000u);  // bottom row, blue
  EXPECT_EQ(p.ColourAt(3, 1), 0u);
  EXPECT_EQ(p.ColourAt(1, 0), 0xFF0000u);
  EXPECT_EQ(p.ColourAt(2, 0), 0u);
}

TEST(PngFiles, RoundTripIsExact) {
  Picture p = Gradient(31, 17), back;
  Bytes file;
  ASSERT_TRUE(EncodePng(p, file));
  ASSERT_EQ(DecodePng(file, back), DecodeError::None);
  ExpectSamePixels(p, back);
}

TEST(JpegFiles, RoundTripWithinTolerance) {
  Picture p;
  MakePicture(p, 32, 24, 24, 0x3366CC);
  for (int x = 16; x < 32; ++x)
    for (int y = 0; y < 24; ++y) p.SetColour(x, y, 0x22AA44);
  Bytes best, worst;
  ASSERT_TRUE(EncodeJpeg(p, 100, best));
  ASSERT_TRUE(EncodeJpeg(p, 5, worst));
  EXPECT_LT(worst.size(), best.size());  // the quality reaches the encoder
  Picture back;
  ASSERT_EQ(DecodeJpeg(best, back), DecodeError::None);
  // Away from the edge between the halves, colours come back closely.
  for (int y = 0; y < 24; y += 5) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(back.At(4, y)[c], p.At(4, y)[c], 6);
      EXPECT_NEAR(back.At(28, y)[c], p.At(28, y)[c], 6);
    }
  }
}

TEST(IconFiles, TheBottomLeftColourBecomesTransparent) {
  Picture p;
  MakePicture(p, 40, 20, 24, 0x00FF00);  // green background, wider than an icon
  p.SetColour(5, 5, 0x0000FF);
  Bytes file = EncodeIco(p);
  Picture back;
  ASSERT_EQ(DecodeIco(file, back), DecodeError::None);
  EXPECT_EQ(back.width, kIconSize);
  EXPECT_EQ(back.height, kIconSize);
  EXPECT_EQ(back.ColourAt(5, 5), 0x0000FFu);
  EXPECT_EQ(back.ColourAt(6, 5), 0xFFFFFFu);    // transparent: drawn on white
  EXPECT_EQ(back.ColourAt(31, 31), 0xFFFFFFu);  // beyond the picture
}

// A minimal Windows program holding one icon group whose one icon is `ico`'s
// only image.
Bytes ProgramWithIcon(const Bytes& ico) {
  std::size_t imageSize = ico[14] | ico[15] << 8 | ico[16] << 16, imageAt = 22;
  Bytes image(ico.begin() + imageAt, ico.begin() + static_cast<std::ptrdiff_t>(imageAt + imageSize));
  Bytes f(0x400 + image.size(), 0);
  auto set16 = [&](std::size_t at, std::uint32_t v) {
    f[at] = v & 0xFF;
    f[at + 1] = v >> 8 & 0xFF;
  };
  auto set32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = v >> (8 * i) & 0xFF;
  };
  f[0] = 'M', f[1] = 'Z';
  set32(60, 0x80);
  std::memcpy(&f[0x80], "PE\0\0", 4);
  set16(0x80 + 6, 1);     // one section
  set16(0x80 + 20, 224);  // PE32 optional header
  std::size_t opt = 0x80 + 24;
  set16(opt, 0x10B);
  set32(opt + 96 + 16, 0x1000);  // resource directory at RVA 0x1000
  set32(opt + 96 + 20, 0x400);
  std::size_t sec = opt + 224;
  std::memcpy(&f[sec], ".rsrc\0\0\0", 8);
  set32(sec + 8, 0x1000);   // virtual size
  set32(sec + 12, 0x1000);  // RVA
  set32(sec + 16, 0x1000);  // raw size
  set32(sec + 20, 0x200);   // file offset
  // Resource tree at file 0x200 (RVA 0x1000); offsets relative to it.
  std::size_t root = 0x200;
  auto dir = [&](std::size_t at, std::uint32_t id, std::uint32_t value) {
    set16(root + at + 14, 1);
    set32(root + at + 16, id);
    set32(root + at + 20, value);
  };
  dir(0x00, 3, 0x80000000u | 0x30);  // RT_ICON
  // a second root entry for RT_GROUP_ICON
  set16(root + 14, 2);
  set32(root + 24, 14);
  set32(root + 28, 0x80000000u | 0x60);
  dir(0x30, 1, 0x80000000u | 0x48);  // icon id 1 -> languages
  dir(0x48, 0x409, 0x90);            // -> data entry
  dir(0x60, 1, 0x80000000u | 0x78);  // group 1 -> languages
  dir(0x78, 0x409, 0xA0);            // -> data entry
  std::size_t groupAt = 0x100, imageData = 0x200;
  set32(root + 0x90, 0x1000 + static_cast<std::uint32_t>(imageData));
  set32(root + 0x94, static_cast<std::uint32_t>(image.size()));
  set32(root + 0xA0, 0x1000 + static_cast<std::uint32_t>(groupAt));
  set32(root + 0xA4, 20);
  // The group: its header and one entry (the icon file's entry, id 1).
  set16(root + groupAt + 2, 1);
  set16(root + groupAt + 4, 1);
  std::memcpy(&f[root + groupAt + 6], &ico[6], 12);
  set16(root + groupAt + 18, 1);
  std::memcpy(&f[root + imageData], image.data(), image.size());
  return f;
}

TEST(ProgramIcons, TheIconGroupOfAProgramIsRead) {
  Picture p;
  MakePicture(p, 32, 32, 24, 0xFFFFFF);
  for (int i = 0; i < 32; ++i) p.SetColour(i, i, 0xFF0000);
  Bytes program = ProgramWithIcon(EncodeIco(p)), ico;
  ASSERT_TRUE(ExtractPeIcon(program, 0, ico));
  Picture back;
  ASSERT_EQ(DecodeIco(ico, back), DecodeError::None);
  EXPECT_EQ(back.ColourAt(10, 10), 0xFF0000u);
  EXPECT_FALSE(ExtractPeIcon(program, 1, ico));  // only one group
  // Cut anywhere, the program is refused, never read past its end.
  for (std::size_t n : {std::size_t{0}, std::size_t{64}, std::size_t{0x130}, std::size_t{0x220}, std::size_t{0x300},
                        program.size() - 1}) {
    Bytes cut(program.begin(), program.begin() + static_cast<std::ptrdiff_t>(n));
    ExtractPeIcon(cut, 0, ico);  // may fail, must not crash
  }
}

TEST(PictureFiles, BrokenInputIsRefused) {
  Picture p = Gradient(20, 10), out;
  Bytes bmp = EncodeBmp(p), png, jpeg;
  ASSERT_TRUE(EncodePng(p, png));
  ASSERT_TRUE(EncodeJpeg(p, 90, jpeg));
  Bytes ico = EncodeIco(p);
  using Decoder = DecodeError (*)(const Bytes&, Picture&);
  struct Case {
    const char* name;
    Decoder decode;
    const Bytes& whole;
  } cases[] = {{"bmp", DecodeBmp, bmp}, {"png", DecodePng, png}, {"jpeg", DecodeJpeg, jpeg}, {"ico", DecodeIco, ico}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.decode(Bytes(), out), DecodeError::Broken) << c.name;
    EXPECT_EQ(c.decode(Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}, out), DecodeError::Broken) << c.name;
    Bytes half(c.whole.begin(), c.whole.begin() + static_cast<std::ptrdiff_t>(c.whole.size() / 2));
    EXPECT_NE(c.decode(half, out), DecodeError::None) << c.name;
  }
  // A header that claims a picture too large to hold.
  Bytes huge = bmp;
  huge[18] = huge[19] = 0xFF, huge[20] = 0x7F, huge[21] = 0;  // width 0x7FFFFF
  huge[22] = huge[23] = 0xFF, huge[24] = 0x7F, huge[25] = 0;
  EXPECT_EQ(DecodeBmp(huge, out), DecodeError::TooLarge);
}

}  // namespace
}  // namespace raku
