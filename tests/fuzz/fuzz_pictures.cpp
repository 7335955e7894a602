// The picture readers of our own on arbitrary bytes: bitmaps, icons and the
// icons inside Windows programs. PNG images inside icons need the canvas
// module, which a fuzz build does not carry: that refusal is expected.
#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "gui/codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  raku::Bytes bytes(data, data + size);
  raku::Picture p;
  raku::DecodeBmp(bytes, p);
  try {
    raku::DecodeIco(bytes, p);
    raku::Bytes ico;
    for (int i = 0; i < 3; ++i)
      if (raku::ExtractPeIcon(bytes, i, ico)) raku::DecodeIco(ico, p);
  } catch (const raku::EPlain&) {
  }
  return 0;
}
