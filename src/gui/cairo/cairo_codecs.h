// The picture codecs of gui/codecs.h that need libraries (libpng,
// libjpeg), as the canvas module does them.
#pragma once
#include "gui/codecs.h"

namespace raku {

DecodeError DecodePngNow(const Bytes& bytes, Picture& out);
bool EncodePngNow(const Picture& p, Bytes& out);
DecodeError DecodeJpegNow(const Bytes& bytes, Picture& out);
bool EncodeJpegNow(const Picture& p, int quality, Bytes& out);

}  // namespace raku
