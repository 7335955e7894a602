// JPEG through libjpeg(-turbo). Its errors leave by longjmp to the frame that
// started the work; no object with a destructor is made between that point
// and the jump.
// jpeglib.h wants size_t and FILE declared before it.
// clang-format off
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
// clang-format on

#include "gui/cairo/cairo_codecs.h"

namespace raku {

namespace {

struct ErrorJump {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void ErrorExit(j_common_ptr info) { longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }
void Quiet(j_common_ptr, int) {}

}  // namespace

DecodeError DecodeJpegNow(const Bytes& bytes, Picture& out) {
  jpeg_decompress_struct info;
  ErrorJump error;
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = ErrorExit;
  error.mgr.emit_message = Quiet;
  volatile DecodeError result = DecodeError::Broken;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return result;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGR;
  if (static_cast<std::int64_t>(info.image_width) * info.image_height > kMaxPicturePixels ||
      !MakePicture(out, static_cast<int>(info.image_width), static_cast<int>(info.image_height), 24)) {
    jpeg_destroy_decompress(&info);
    return DecodeError::TooLarge;
  }
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.Row(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return DecodeError::None;
}

bool EncodeJpegNow(const Picture& source, int quality, Bytes& out) {
  if (source.Empty()) return false;
  Picture p = WithBits(source, 24);
  jpeg_compress_struct info;
  ErrorJump error;
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = ErrorExit;
  error.mgr.emit_message = Quiet;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(p.width);
  info.image_height = static_cast<JDIMENSION>(p.height);
  info.input_components = 3;
  info.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = p.Row(static_cast<int>(info.next_scanline));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  out.assign(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return true;
}

}  // namespace raku
