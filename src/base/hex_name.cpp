#include "base/hex_name.h"

namespace raku {

std::string HexOf(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::uint64_t StableHash(std::string_view bytes) {
  // The FNV-1a 64-bit offset basis; each byte is XORed in, then multiplied by the 64-bit FNV
  // prime.
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace raku
