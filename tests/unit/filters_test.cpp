// The pixel filters' arithmetic on small known pictures, the resampling
// with its edge cases, and the blend of semi-transparent copies.
#include "gui/filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace raku {
namespace {

// 4×3, channel values from the position so every byte is known.
Picture Known(int w = 4, int h = 3) {
  Picture p;
  EXPECT_TRUE(MakePicture(p, w, h, 24));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* px = p.At(x, y);
      px[0] = static_cast<std::uint8_t>(10 * x + 1);   // blue
      px[1] = static_cast<std::uint8_t>(50 * y + 2);   // green
      px[2] = static_cast<std::uint8_t>(200 + x + y);  // red
    }
  return p;
}

TEST(Filters, MirrorsAndQuarterTurn) {
  Picture p = Known(), v = p, h = p, r = p;
  FlipVertical(v);
  FlipHorizontal(h);
  RotateRight(r);
  EXPECT_EQ(v.ColourAt(1, 0), p.ColourAt(1, 2));
  EXPECT_EQ(h.ColourAt(0, 1), p.ColourAt(3, 1));
  ASSERT_EQ(r.width, 3);
  ASSERT_EQ(r.height, 4);
  // The new pixel at (H-1-y, x) is the old one at (x, y).
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(r.ColourAt(2 - y, x), p.ColourAt(x, y));
}

TEST(Filters, PerByteArithmetic) {
  struct Case {
    const char* name;
    std::function<void(Picture&)> filter;
    std::function<int(int)> expected;  // of each colour byte
  } cases[] = {
      {"negative", Negative, [](int v) { return 255 - v; }},
      {"solarise", Solarise, [](int v) { return std::min(v, 255 - v); }},
      {"brightness -30", [](Picture& p) { Brightness(p, -30); }, [](int v) { return std::max(v - 30, 0); }},
      {"brightness +60", [](Picture& p) { Brightness(p, 60); }, [](int v) { return std::min(v + 60, 255); }},
      {"brightness 300 (no change)", [](Picture& p) { Brightness(p, 300); }, [](int v) { return v; }},
      {"gamma 2.2 (no change)", [](Picture& p) { Gamma(p, 2.2L); }, [](int v) { return v; }},
      {"gamma 4 (no change)", [](Picture& p) { Gamma(p, 4); }, [](int v) { return v; }},
      {"gamma 1.1", [](Picture& p) { Gamma(p, 1.1L); },
       [](int v) { return static_cast<int>(std::nearbyint(255 * std::pow(v / 255.0, 0.5))); }},
  };
  Picture source = Known();
  for (const auto& c : cases) {
    Picture p = source;
    c.filter(p);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(p.At(x, y)[ch], c.expected(source.At(x, y)[ch])) << c.name;
  }
}

TEST(Filters, GreyAndSepiaByTheirFormulas) {
  Picture p;
  MakePicture(p, 2, 1, 24);
  p.SetColour(0, 0, 100 | 150 << 8 | 200 << 16);  // R 100, G 150, B 200
  p.SetColour(1, 0, 255 | 0 << 8 | 1 << 16);
  Picture g = p;
  Greyscale(g);
  EXPECT_EQ(g.At(0, 0)[0], 140);  // (3000 + 8850 + 2200) / 100 = 140.5 -> 140 (ties to even)
  EXPECT_EQ(g.At(0, 0)[2], 140);
  EXPECT_EQ(g.At(1, 0)[1], 77);  // 76.61 -> 77
  Picture s = p;
  Sepia(s, 0x336699);  // red 0x99, green 0x66, blue 0x33
  // Grey level (200 + 150 + 100) / 3 = 150 = 128 + 22: (22 * 255) / 128 + (105 * C) / 128.
  EXPECT_EQ(s.At(0, 0)[2], 22 * 255 / 128 + 105 * 0x99 / 128);
  EXPECT_EQ(s.At(0, 0)[1], 22 * 255 / 128 + 105 * 0x66 / 128);
  EXPECT_EQ(s.At(0, 0)[0], 22 * 255 / 128 + 105 * 0x33 / 128);
  // Grey level (1 + 0 + 255) / 3 = 85: (85 * C) / 128.
  EXPECT_EQ(s.At(1, 0)[2], 85 * 0x99 / 128);
}

TEST(Filters, EdgesAndSharpenFollowTheirSums) {
  Picture p = Known(5, 5);
  Picture e = p;
  DetectEdges(e);
  // Only (x-1, y) for x, y in 1..H-3 is written; the rest is black.
  for (int c = 0; c < 3; ++c) {
    long sum = 0;
    for (int j = 0; j <= 2; ++j)
      for (int i = 0; i <= 2; ++i) sum += p.At(i, j)[c];
    long want = std::clamp(sum - 9L * p.At(0, 2)[c], 0L, 255L);
    EXPECT_EQ(e.At(0, 1)[c], want);
  }
  EXPECT_EQ(e.ColourAt(4, 4), 0u);
  EXPECT_EQ(e.ColourAt(0, 0), 0u);
  Picture s = p;
  Sharpen(s, 128);
  EXPECT_EQ(s.bits, 32);
  long sum = 0;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) sum += p.At(i, j)[2];
  long h = std::clamp((11L * p.At(1, 1)[2] - sum) / 2, 0L, 255L);
  EXPECT_EQ(s.At(1, 1)[2], (h * 128) / 256 + (p.At(1, 1)[2] * 127L) / 256);
  EXPECT_EQ(s.At(0, 0)[2], p.At(0, 0)[2]);  // the border is left alone
}

// The blur as written: every pixel in row order becomes the mean of its
// block, blurred pixels taking part in later means.
void NaiveBlur(Picture& p, int r) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      for (int c = 0; c < 3; ++c) {
        long sum = 0, n = 0;
        for (int j = y - r; j <= y + r; ++j)
          for (int i = x - r; i <= x + r; ++i)
            if (i >= 0 && j >= 0 && i < p.width && j < p.height) sum += p.At(i, j)[c], ++n;
        p.At(x, y)[c] = static_cast<std::uint8_t>(sum / n);
      }
}

TEST(Filters, BlurGivesTheMeansOfTheInPlaceDefinition) {
  Picture source = Known(9, 7);
  for (int x = 0; x < 9; ++x) source.At(x, 3)[1] = 255;  // a bright line
  for (std::int64_t degree : {5, 10, 25, 100, 1000000}) {
    Picture fast = source, slow = source;
    Blur(fast, degree);
    NaiveBlur(slow, static_cast<int>(std::min<std::int64_t>(degree / 10, 9)));
    EXPECT_EQ(fast.data, slow.data) << degree;
  }
}

TEST(Filters, RotationsAboutTheCentre) {
  Picture p = Known(5, 5);
  Picture same = p;
  RotateFixed(same, 0);
  EXPECT_EQ(WithBits(same, 24).data, p.data);  // 0 degrees changes nothing
  Picture quarter = p;
  RotateFixed(quarter, 90);
  // Inverse mapping: the pixel at (cx+dx, cy+dy) comes from (cx+dy, cy-dx).
  EXPECT_EQ(quarter.ColourAt(2, 2), p.ColourAt(2, 2));
  EXPECT_EQ(quarter.ColourAt(3, 2), p.ColourAt(2, 1));
  EXPECT_EQ(quarter.ColourAt(2, 3), p.ColourAt(3, 2));
  Picture plane = p;
  RotatePlane(plane, 0);
  EXPECT_EQ(plane.width, 5);
  // At 0 degrees the new picture is one larger with its centre at 3: the
  // source x is 2.5 + (x' - 3), rounded to even, so (1,1) takes (0,0) and
  // (3,3) takes (2,2) as (2,2) does.
  EXPECT_EQ(plane.ColourAt(1, 1), p.ColourAt(0, 0));
  EXPECT_EQ(plane.ColourAt(3, 3), p.ColourAt(2, 2));
  EXPECT_EQ(plane.ColourAt(2, 2), p.ColourAt(2, 2));
  Picture turned = p;
  RotatePlane(turned, 45);  // corners fall outside: white
  EXPECT_EQ(turned.ColourAt(0, 0), 0xFFFFFFu);
}

TEST(Resampling, SizesAndEdges) {
  Picture p = Known(4, 3), out;
  EXPECT_FALSE(Resample(p, 0, 3, out));
  EXPECT_FALSE(Resample(p, 4, -1, out));
  ASSERT_TRUE(Resample(p, 4, 3, out));  // the same size is the same picture
  EXPECT_EQ(out.data, p.data);
  ASSERT_TRUE(Resample(p, 1, 1, out));  // one output sample (reduced: the mean)
  ASSERT_EQ(out.width, 1);
  ASSERT_TRUE(Resample(p, 8, 6, out));  // enlarged: the ends are the source's ends
  EXPECT_EQ(out.ColourAt(0, 0), p.ColourAt(0, 0));
  EXPECT_EQ(out.ColourAt(7, 5), p.ColourAt(3, 2));
  Picture one;
  MakePicture(one, 1, 1, 24, 0x123456);
  ASSERT_TRUE(Resample(one, 5, 4, out));  // from one sample: every tap at the edge
  EXPECT_EQ(out.ColourAt(4, 3), 0x123456u);
  Picture flat;
  MakePicture(flat, 6, 6, 24, 0x808080);
  ASSERT_TRUE(Resample(flat, 4, 4, out));  // reduced by a fraction: area means
  EXPECT_EQ(out.ColourAt(3, 3), 0x808080u);
}

TEST(Blending, WeightsAndClipping) {
  Picture src, dst;
  MakePicture(src, 3, 3, 24, 0xFFFFFF);
  MakePicture(dst, 4, 4, 24, 0x000000);
  Picture zero = dst;
  BlendOnto(src, zero, 0, 0, 0);
  EXPECT_EQ(zero.ColourAt(0, 0), 0u);
  Picture full = dst;
  BlendOnto(src, full, 2, -1, 255);  // partly outside on the right and the top
  EXPECT_EQ(full.At(2, 0)[0], 255 * 255 / 256);
  EXPECT_EQ(full.At(3, 1)[1], 255 * 255 / 256);
  EXPECT_EQ(full.ColourAt(2, 2), 0u);  // below the source
  EXPECT_EQ(full.ColourAt(1, 0), 0u);  // left of it
  Picture below = dst;
  BlendOnto(src, below, -5, -5, 200);  // wholly outside: nothing
  EXPECT_EQ(below.ColourAt(0, 0), 0u);
}

}  // namespace
}  // namespace raku
