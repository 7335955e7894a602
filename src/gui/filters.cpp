/*
 * Filters change a Picture in place, and resampling fills an output picture. Most filters first
 * convert to 24 or 32 bits and then work on bytes 0 to 2 of each pixel, which are blue, green and
 * red. Filters that build a new picture move it into p. An out-of-range parameter, or a failed
 * MakePicture, returns with the picture only converted. Resample and StretchNearest return false
 * when they cannot make their output.
 */
#include "gui/filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace raku {

namespace {

std::uint8_t Clamp255(long v) { return static_cast<std::uint8_t>(std::clamp(v, 0L, 255L)); }

// Rounds to the nearest integer, ties to even.
long RoundEven(long double v) { return static_cast<long>(std::nearbyintl(v)); }

void To24(Picture& p) {
  // The conversion runs only when the depth differs, so a 24-bit picture is not rebuilt.
  if (p.bits != 24) p = WithBits(p, 24);
}
void To32(Picture& p) {
  if (p.bits != 32) p = WithBits(p, 32);
}

// Applies f to the three colour bytes of every pixel.
template <class F>
void EachColourByte(Picture& p, F f) {
  // n is 3 or 4, and a fourth byte is left as it was.
  int n = p.BytesPerPixel();
  for (int y = 0; y < p.height; ++y) {
    std::uint8_t* row = p.Row(y);
    for (int x = 0; x < p.width; ++x, row += n)
      for (int c = 0; c < 3; ++c) row[c] = f(row[c]);
  }
}

}  // namespace

void FlipVertical(Picture& p) {
  To24(p);
  std::vector<std::uint8_t> tmp(p.Stride());
  // Only height / 2 pairs are swapped, so the middle row of an odd height stays put.
  for (int i = 0; i < p.height / 2; ++i) {
    std::memcpy(tmp.data(), p.Row(i), p.Stride());
    std::memcpy(p.Row(i), p.Row(p.height - 1 - i), p.Stride());
    std::memcpy(p.Row(p.height - 1 - i), tmp.data(), p.Stride());
  }
}

void FlipHorizontal(Picture& p) {
  To24(p);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width / 2; ++x) std::swap_ranges(p.At(x, y), p.At(x, y) + 3, p.At(p.width - 1 - x, y));
}

void RotateRight(Picture& p) {
  To24(p);
  Picture out;
  // The output is height by width, and pixel (x, y) goes to (height − 1 − y, x). For example, in a
  // 4×2 picture the top-left pixel lands at (1, 0), the top right of the 2×4 result.
  if (!MakePicture(out, p.height, p.width, 24)) return;
  out.formatBits = p.formatBits;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) std::memcpy(out.At(p.height - 1 - y, x), p.At(x, y), 3);
  p = std::move(out);
}

void Negative(Picture& p) {
  To24(p);
  EachColourByte(p, [](std::uint8_t v) { return static_cast<std::uint8_t>(255 - v); });
}

void Greyscale(Picture& p) {
  To24(p);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      std::uint8_t* px = p.At(x, y);
      // The weights 30, 59 and 11 apply to red, green and blue, and the result is rounded half to
      // even. White stays 255, and pure red of 100 gives 30.
      std::uint8_t g = Clamp255(RoundEven((30.0L * px[2] + 59.0L * px[1] + 11.0L * px[0]) / 100));
      px[0] = px[1] = px[2] = g;
    }
}

void Solarise(Picture& p) {
  To24(p);
  // Bytes above 127 are folded down: 200 becomes 55, so no byte stays above 127.
  EachColourByte(p, [](std::uint8_t v) { return std::min<std::uint8_t>(v, static_cast<std::uint8_t>(255 - v)); });
}

void Brightness(Picture& p, std::int64_t d) {
  To24(p);
  // A delta of 0 or beyond ±255 leaves the picture only converted.
  if (d == 0 || d < -255 || d > 255) return;
  EachColourByte(p, [d](std::uint8_t v) { return Clamp255(v + static_cast<long>(d)); });
}

void Gamma(Picture& p, long double gamma) {
  To24(p);
  // 2.2 gives an exponent of 1, so the picture would not change; NaN also fails the range test.
  // Each byte maps to 255·(v/255)^(gamma/2.2). For example, gamma 1.1 turns 64 into 128.
  if (!(gamma >= 0.75L && gamma <= 3.0L) || gamma == 2.2L) return;
  std::uint8_t table[256];
  for (int v = 0; v < 256; ++v) table[v] = Clamp255(RoundEven(255.0L * std::pow(v / 255.0L, gamma / 2.2L)));
  EachColourByte(p, [&table](std::uint8_t v) { return table[v]; });
}

void RotatePlane(Picture& p, std::int64_t degrees) {
  To32(p);
  long double theta = degrees * static_cast<long double>(M_PI) / 180, c = std::cos(theta), s = std::sin(theta);
  // The output is the rotated bounding box plus one pixel. For example, 100×50 at 90° gives
  // 51×101, filled white.
  long w = RoundEven(std::fabs(c * p.width) + std::fabs(s * p.height)) + 1;
  long h = RoundEven(std::fabs(s * p.width) + std::fabs(c * p.height)) + 1;
  Picture out;
  if (!MakePicture(out, static_cast<int>(w), static_cast<int>(h), 32, 0xFFFFFF)) return;
  long cx = w / 2, cy = h / 2;
  for (long y = 0; y < h; ++y)
    for (long x = 0; x < w; ++x) {
      // Each output pixel is turned back about both centres to the nearest source pixel. Pixels
      // that map off the source stay white.
      long sx = RoundEven(p.width / 2.0L + c * (x - cx) + s * (y - cy));
      long sy = RoundEven(p.height / 2.0L - s * (x - cx) + c * (y - cy));
      if (sx >= 0 && sy >= 0 && sx < p.width && sy < p.height)
        std::memcpy(out.At(static_cast<int>(x), static_cast<int>(y)), p.At(static_cast<int>(sx), static_cast<int>(sy)),
                    4);
    }
  Blit(out, p, 0, 0);
}

void RotateFixed(Picture& p, std::int64_t degrees) {
  To32(p);
  // Taking the angle mod 360 keeps theta small, and cos and sin become fixed-point numbers scaled
  // by 1024. For example, 90° gives c = 0 and s = 1024, so dx = 1 reads the source row one above
  // the centre.
  long double theta = (degrees % 360) * static_cast<long double>(M_PI) / 180;
  long c = RoundEven(1024 * std::cos(theta)), s = RoundEven(1024 * std::sin(theta));
  Picture out;
  if (!MakePicture(out, p.width, p.height, 32)) return;
  out.formatBits = p.formatBits;
  long cx = p.width / 2, cy = p.height / 2;
  for (long y = 0; y < p.height; ++y)
    for (long x = 0; x < p.width; ++x) {
      long dx = x - cx, dy = y - cy;
      // Arithmetic shifts floor, as the fixed-point division wants.
      long sx = cx + ((dx * c + dy * s) >> 10), sy = cy + ((-dx * s + dy * c) >> 10);
      // Output pixels whose source lies off the picture keep what MakePicture put there. Only
      // three bytes are copied per pixel.
      if (sx >= 0 && sy >= 0 && sx < p.width && sy < p.height)
        std::memcpy(out.At(static_cast<int>(x), static_cast<int>(y)), p.At(static_cast<int>(sx), static_cast<int>(sy)),
                    3);
    }
  p = std::move(out);
}

void DetectEdges(Picture& p) {
  To24(p);
  Picture out;
  if (!MakePicture(out, p.width, p.height, 24)) return;
  out.formatBits = p.formatBits;
  // Rows 1 to height − 3 and columns 1 to width − 3 are visited. Each writes the 3×3 sum around
  // (x, y) less nine times the pixel at (x − 1, y + 1), into (x − 1, y). A flat area gives 0, and
  // unvisited pixels keep MakePicture's contents.
  for (int y = 1; y <= p.height - 3; ++y)
    for (int x = 1; x <= p.width - 3; ++x)
      for (int c = 0; c < 3; ++c) {
        long sum = 0;
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i) sum += p.At(x + i, y + j)[c];
        out.At(x - 1, y)[c] = Clamp255(sum - 9L * p.At(x - 1, y + 1)[c]);
      }
  p = std::move(out);
}

void Blur(Picture& p, std::int64_t degree) {
  To24(p);
  // The radius is degree / 10, so 9 does nothing and 25 gives a 5×5 block. The radius is capped at
  // the larger side.
  std::int64_t r64 = degree / 10;
  if (r64 <= 0 || p.Empty()) return;
  int r = static_cast<int>(std::min<std::int64_t>(r64, std::max(p.width, p.height)));
  int w = p.width, h = p.height;
  // Column sums over the rows of the block, kept up to date as pixels are
  // overwritten, and a running sum across them: the same means as summing
  // every block afresh, at a cost that does not grow with the radius.
  for (int c = 0; c < 3; ++c) {
    std::vector<long> column(w, 0);
    for (int x = 0; x < w; ++x)
      for (int y = 0; y <= std::min(r, h - 1); ++y) column[x] += p.At(x, y)[c];
    for (int y = 0; y < h; ++y) {
      if (y > 0) {
        for (int x = 0; x < w; ++x) {
          if (y + r < h) column[x] += p.At(x, y + r)[c];
          if (y - r - 1 >= 0) column[x] -= p.At(x, y - r - 1)[c];
        }
      }
      // The block is clipped at the edges. For example, y = 0 with r = 2 averages 3 rows, and the
      // integer division below floors the mean.
      long rows = std::min(h - 1, y + r) - std::max(0, y - r) + 1;
      long window = 0;
      for (int x = 0; x <= std::min(r, w - 1); ++x) window += column[x];
      for (int x = 0; x < w; ++x) {
        if (x > 0) {
          if (x + r < w) window += column[x + r];
          if (x - r - 1 >= 0) window -= column[x - r - 1];
        }
        long cols = std::min(w - 1, x + r) - std::max(0, x - r) + 1;
        std::uint8_t& v = p.At(x, y)[c];
        long mean = window / (rows * cols);
        long change = mean - v;
        v = static_cast<std::uint8_t>(mean);
        column[x] += change;
        window += change;
      }
    }
  }
}

void Sharpen(Picture& p, int k) {
  // Only interior pixels change. Neighbours above and to the left have already been sharpened when
  // a pixel is read.
  To32(p);
  for (int y = 1; y <= p.height - 2; ++y)
    for (int x = 1; x <= p.width - 2; ++x)
      for (int c = 0; c < 3; ++c) {
        long sum = 0;
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i) sum += p.At(x + i, y + j)[c];
        std::uint8_t& v = p.At(x, y)[c];
        long h = std::clamp((11L * v - sum) / 2, 0L, 255L);
        // The result blends k/256 of the sharpened value with (255 − k)/256 of the old one. In a
        // flat area of 100, h is 100, and k = 128 gives 50 + 49 = 99.
        v = static_cast<std::uint8_t>((h * k) / 256 + (v * (255L - k)) / 256);
      }
}

void Sepia(Picture& p, std::uint32_t colour) {
  To24(p);
  // Bits 16 to 23 of the colour go to byte 0, blue, and bits 0 to 7 go to byte 2, red.
  long tone[3] = {colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF};  // blue, green, red
  std::uint8_t table[3][256];
  for (int c = 0; c < 3; ++c)
    for (long i = 0; i < 128; ++i) {
      // Grey levels 0 to 127 ramp from 0 up to the tone, and 128 to 255 ramp from about the tone
      // up to 255. For example, a tone of 128 maps 64 to 64 and 200 to 198.
      table[c][i] = static_cast<std::uint8_t>(i * tone[c] / 128);
      table[c][128 + i] = static_cast<std::uint8_t>(i * 255 / 128 + (127 - i) * tone[c] / 128);
    }
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      std::uint8_t* px = p.At(x, y);
      int g = (px[0] + px[1] + px[2]) / 3;
      for (int c = 0; c < 3; ++c) px[c] = table[c][g];
    }
}

namespace {

// One pass of the resampling along `length` samples a line: lines of
// `count`, where sample i of line l is at in[l * lineStep + i * step].
void ResampleLine(const std::uint8_t* in, int inLen, int inStep, std::uint8_t* out, int outLen, int outStep) {
  // Equal lengths copy the samples. Enlarging uses cubic interpolation through four samples with
  // weights in 20-bit fixed point. Shrinking averages the input each output covers in 18-bit fixed
  // point.
  for (int c = 0; c < 3; ++c) {
    if (outLen == inLen) {
      for (int i = 0; i < outLen; ++i) out[i * outStep + c] = in[i * inStep + c];
    } else if (outLen > inLen) {
      for (int i = 0; i < outLen; ++i) {
        // One output sample stands at position 0.
        long double pos = outLen == 1 ? 0 : static_cast<long double>(i) * (inLen - 1) / (outLen - 1);
        long f = static_cast<long>(std::floor(pos));
        // t puts the samples f − 1 to f + 2 at positions 0 to 3, and the weights are the Lagrange
        // cubic through them. At t = 1 the weights are 0, 1, 0, 0, so samples on the grid are
        // copied exactly.
        long double t = pos - f + 1;
        long double w[4] = {-(t - 1) * (t - 2) * (t - 3) / 6, t * (t - 2) * (t - 3) / 2, -t * (t - 1) * (t - 3) / 2,
                            t * (t - 1) * (t - 2) / 6};
        long long sum = 0;
        for (int k = 0; k < 4; ++k) {
          // Samples beyond either end repeat the end sample.
          long at = std::clamp(f - 1 + k, 0L, static_cast<long>(inLen - 1));
          long long weight = static_cast<long long>(w[k] * (1 << 20) + 0.5L);
          sum += weight * in[at * inStep + c];
        }
        out[i * outStep + c] = static_cast<std::uint8_t>(std::clamp(sum >> 20, 0LL, 255LL));
      }
    } else {
      constexpr int kBits = 18;
      for (int i = 0; i < outLen; ++i) {
        // Shrinking 4 to 3, each output spans 4/3 input samples. Output 0 covers sample 0 wholly
        // and a third of sample 1, and the sum is divided by the span with rounding.
        long long start = (static_cast<long long>(i) * inLen << kBits) / outLen;
        long long end = (static_cast<long long>(i + 1) * inLen << kBits) / outLen;
        long long sum = 0;
        for (long long k = start >> kBits; k < inLen && (k << kBits) < end; ++k) {
          long long covered = std::min(end, (k + 1) << kBits) - std::max(start, k << kBits);
          sum += covered * in[k * inStep + c];
        }
        long long span = std::max(end - start, 1LL);
        out[i * outStep + c] = static_cast<std::uint8_t>(std::min((sum + span / 2) / span, 255LL));
      }
    }
  }
}

}  // namespace

bool Resample(const Picture& source, int width, int height, Picture& out) {
  if (width <= 0 || height <= 0 || source.Empty()) return false;
  Picture p = WithBits(source, 24);
  Picture wide;
  if (!MakePicture(wide, width, p.height, 24) || !MakePicture(out, width, height, 24)) return false;
  // The first pass resamples rows into an intermediate picture of the new width and the old
  // height. The second pass resamples its columns to the new height.
  for (int y = 0; y < p.height; ++y) ResampleLine(p.Row(y), p.width, 3, wide.Row(y), width, 3);
  for (int x = 0; x < width; ++x)
    ResampleLine(wide.At(x, 0), p.height, static_cast<int>(wide.Stride()), out.At(x, 0), height,
                 static_cast<int>(out.Stride()));
  return true;
}

bool StretchNearest(const Picture& source, int width, int height, Picture& out) {
  if (width <= 0 || height <= 0 || source.Empty()) return false;
  Picture p = WithBits(source, 24);
  if (!MakePicture(out, width, height, 24)) return false;
  for (int y = 0; y < height; ++y) {
    // Nearest sampling floors y · sourceHeight / height. For example, 2 rows stretched to 4 read
    // rows 0, 0, 1 and 1.
    int sy = static_cast<int>(static_cast<long long>(y) * p.height / height);
    for (int x = 0; x < width; ++x)
      std::memcpy(out.At(x, y), p.At(static_cast<int>(static_cast<long long>(x) * p.width / width), sy), 3);
  }
  return true;
}

void BlendOnto(const Picture& source, Picture& dst, int x, int y, int a) {
  Picture src = WithBits(source, 32);
  // dst is converted to 32 bits even when a ≤ 0 leaves it otherwise unchanged.
  To32(dst);
  if (a <= 0) return;
  a = std::min(a, 255);
  // The source is clipped to dst. Long arithmetic keeps y plus the height from overflowing int.
  int y0 = std::max(y, 0), y1 = static_cast<int>(std::min<long>(static_cast<long>(y) + src.height, dst.height));
  int x0 = std::max(x, 0), x1 = static_cast<int>(std::min<long>(static_cast<long>(x) + src.width, dst.width));
  for (int row = y0; row < y1; ++row) {
    const std::uint8_t* s = src.At(x0 - x, row - y);
    std::uint8_t* d = dst.At(x0, row);
    // All four bytes blend as a/256 source and (256 − a)/256 destination, so even a = 255 keeps
    // 1/256 of dst. For example, a = 128 with source 200 and destination 100 gives 150.
    for (long i = 0; i < static_cast<long>(x1 - x0) * 4; ++i)
      d[i] = static_cast<std::uint8_t>((a * s[i] + (256 - a) * d[i]) / 256);
  }
}

}  // namespace raku
