// The picture readers of our own on arbitrary bytes: bitmaps, icons and the
// icons inside Windows programs. PNG images inside icons need the canvas
// module, which a fuzz build does not carry: that refusal is expected.
#include <cstddef>
#include <cstdint>

#include "core/errors.h"
#include "gui/codecs.h"

namespace {

// The pixels a bitmap's header declares (0 when it is no bitmap header).
std::uint64_t DeclaredBitmapPixels(const raku::Bytes& b) {
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return 0;
  auto int32At = [&](std::size_t at) {
    std::uint32_t v = static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
                      static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
    std::int64_t s = static_cast<std::int32_t>(v);
    return static_cast<std::uint64_t>(s < 0 ? -s : s);
  };
  return int32At(18) * int32At(22);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  raku::Bytes bytes(data, data + size);
  raku::Picture p;
  // A compressed bitmap of a few bytes may rightly declare a picture of
  // up to 2^28 pixels, which takes its size in time and memory to fill:
  // no fault, but slow enough under the sanitizers to pass for a hang. The
  // readers' refusal of larger pictures is still fuzzed.
  const std::uint64_t pixels = DeclaredBitmapPixels(bytes);
  if (pixels <= (1u << 22) || pixels > (1u << 28)) raku::DecodeBmp(bytes, p);
  try {
    raku::DecodeIco(bytes, p);
    raku::Bytes ico;
    for (int i = 0; i < 3; ++i)
      if (raku::ExtractPeIcon(bytes, i, ico)) raku::DecodeIco(ico, p);
  } catch (const raku::EPlain&) {
  }
  return 0;
}
