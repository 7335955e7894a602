// PNG through libpng's simplified interface, which reports failures by
// status rather than by jumping out of the caller.
#include <png.h>

#include <cstring>

#include "gui/cairo/cairo_codecs.h"

namespace raku {

DecodeError DecodePngNow(const Bytes& bytes, Picture& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return DecodeError::Broken;
  bool alpha = image.format & PNG_FORMAT_FLAG_ALPHA;
  image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  if (static_cast<std::int64_t>(image.width) * image.height > kMaxPicturePixels ||
      !MakePicture(out, static_cast<int>(image.width), static_cast<int>(image.height), alpha ? 32 : 24)) {
    png_image_free(&image);
    return DecodeError::TooLarge;
  }
  if (!png_image_finish_read(&image, nullptr, out.data.data(), static_cast<png_int_32>(out.Stride()), nullptr)) {
    png_image_free(&image);
    return DecodeError::Broken;
  }
  out.formatBits = alpha ? 32 : 24;
  return DecodeError::None;
}

bool EncodePngNow(const Picture& p, Bytes& out) {
  if (p.Empty()) return false;
  Picture rgb = WithBits(p, 24);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(rgb.width);
  image.height = static_cast<png_uint_32>(rgb.height);
  image.format = PNG_FORMAT_BGR;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data.data(), static_cast<png_int_32>(rgb.Stride()),
                                 nullptr))
    return false;
  out.resize(size);
  bool ok = png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data.data(),
                                      static_cast<png_int_32>(rgb.Stride()), nullptr);
  out.resize(size);
  return ok;
}

}  // namespace raku
