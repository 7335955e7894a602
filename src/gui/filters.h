// The pixel filters and resampling of pictures, each with its own fixed
// arithmetic (integer steps where scripts can see them). Filters that work
// on 24-bit pictures convert first; the result keeps the picture's size
// unless stated.
#pragma once
#include <cstdint>

#include "gui/picture.h"

namespace raku {

void FlipVertical(Picture& p);
void FlipHorizontal(Picture& p);
// 90° clockwise: the picture becomes height × width.
void RotateRight(Picture& p);
void Negative(Picture& p);
void Greyscale(Picture& p);
void Solarise(Picture& p);
// Nothing changes for 0 or outside -255..255.
void Brightness(Picture& p, std::int64_t degree);
// Nothing changes unless 0.75 <= gamma <= 3 and gamma != 2.2.
void Gamma(Picture& p, long double gamma);
// Rotation by degrees onto a larger white picture, drawn back at (0,0) onto
// the picture (which keeps its size); 32-bit.
void RotatePlane(Picture& p, std::int64_t degrees);
// Rotation about the centre by inverse mapping in fixed point, black where
// no source pixel falls; 32-bit, same size.
void RotateFixed(Picture& p, std::int64_t degrees);
void DetectEdges(Picture& p);
// Box blur of radius degree ÷ 10 (at most the larger side), in place in row
// order so blurred pixels take part in later means.
void Blur(Picture& p, std::int64_t degree);
// Sharpening of strength 0..255 (the caller checks the range); 32-bit.
void Sharpen(Picture& p, int strength);
// Toned with a colour (a colour number).
void Sepia(Picture& p, std::uint32_t colour);

// Resamples to width × height (both above 0): a pass over the width, then
// one over the height; enlarging by cubic interpolation of four samples
// (taken at the edge when they fall outside), reducing by area averages.
// The result is 24-bit; false when the size cannot be held.
bool Resample(const Picture& p, int width, int height, Picture& out);

// Stretches to width × height (both above 0) by taking the nearest source
// pixel; false when the size cannot be held.
bool StretchNearest(const Picture& p, int width, int height, Picture& out);

// Blends `src` onto `dst` (both made 32-bit) with its top-left at (x,y):
// dst = (a × src + (256 − a) × dst) ÷ 256 byte by byte, `a` in 0..255;
// what falls outside `dst` is cut off.
void BlendOnto(const Picture& src, Picture& dst, int x, int y, int a);

}  // namespace raku
