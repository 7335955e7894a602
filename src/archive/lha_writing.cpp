#include "archive/lha_writing.h"

#include "core/errors.h"

namespace raku {

std::uint16_t LhaCrc16(std::string_view bytes, std::uint16_t crc) {
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

std::string LhaCompress(std::string_view data) { return std::string(data); }

void WriteLha(const std::string& osTarget, const std::vector<PackEntry>& entries) {
  Fail(Msg::ArchiveCreateNotSupported);
}

}  // namespace raku
