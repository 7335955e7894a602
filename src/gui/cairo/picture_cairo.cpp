// The one place where pictures (blue, green, red bytes, rows from the top)
// and Cairo image surfaces (32-bit words 0xAARRGGBB in native order) meet.
#include "gui/cairo/picture_cairo.h"

#include <cairo.h>

#include <cstring>

namespace raku {

cairo_surface_t* SurfaceOfPicture(const Picture& p) {
  int w = p.Empty() ? 1 : p.width, h = p.Empty() ? 1 : p.height;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  if (!data) return s;  // out of memory: a surface in an error state
  int stride = cairo_image_surface_get_stride(s);
  if (p.Empty()) {
    std::memset(data, 0, static_cast<std::size_t>(stride) * h);
  } else {
    int in = p.BytesPerPixel();
    for (int y = 0; y < h; ++y) {
      auto* d = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
      const std::uint8_t* src = p.Row(y);
      for (int x = 0; x < w; ++x, src += in) d[x] = 0xFF000000u | src[2] << 16 | src[1] << 8 | src[0];
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

Picture PictureOfSurface(cairo_surface_t* surface) {
  Picture p;
  cairo_surface_flush(surface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data || !MakePicture(p, w, h, 32)) return p;
  int stride = cairo_image_surface_get_stride(surface);
  // An opaque surface leaves its top byte undefined: such pixels get 0.
  std::uint32_t alphaMask = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 ? 0xFF000000u : 0;
  for (int y = 0; y < h; ++y) {
    const auto* s = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    std::uint8_t* d = p.Row(y);
    for (int x = 0; x < w; ++x, d += 4) {
      std::uint32_t v = s[x] & (0xFFFFFFu | alphaMask);
      d[0] = v & 0xFF;
      d[1] = v >> 8 & 0xFF;
      d[2] = v >> 16 & 0xFF;
      d[3] = v >> 24;
    }
  }
  p.formatBits = 24;
  return p;
}

}  // namespace raku
