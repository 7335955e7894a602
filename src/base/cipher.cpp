/*
 * XORs bytes with a repeating key and with the top byte of each tempered word from a 624-word
 * twister generator, and supplies the container and save keys.
 */
#include "base/cipher.h"

#include "base/encoding.h"

namespace raku {

TCipherStream::TCipherStream(std::uint32_t seed) {
  mt_[0] = seed & 0x7FFFFFFFu;
  for (int i = 1; i < 624; ++i) mt_[i] = (mt_[i - 1] & 255u) * 69069u;
  // 624 forces a Regenerate on the first NextByte.
  index_ = 624;
}

void TCipherStream::Regenerate() {
  constexpr std::uint32_t kUpper = 0x80000000u, kLower = 0x7FFFFFFFu, kMatrix = 0x9908B0DFu;
  for (int i = 0; i < 624; ++i) {
    std::uint32_t y = (mt_[i] & kUpper) | (mt_[(i + 1) % 624] & kLower);
    mt_[i] = mt_[(i + 397) % 624] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
  }
  index_ = 0;
}

std::uint8_t TCipherStream::NextByte() {
  if (index_ >= 624) Regenerate();
  std::uint32_t y = mt_[index_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  // Only the top 8 bits of the tempered word are used.
  return static_cast<std::uint8_t>(y >> 24);
}

namespace {

// Stands in for an empty key; no command passes one.
const std::string& DefaultKey() { return Sj("らくぽすとKey123!"); }

}  // namespace

void ApplyCipher(std::string& bytes, std::string_view key) {
  // Never divides by zero below: an empty key is replaced.
  if (key.empty()) key = DefaultKey();
  TCipherStream stream;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<std::uint8_t>(bytes[i]);
    b ^= static_cast<std::uint8_t>(key[i % key.size()]);
    // XOR with the same key and a stream started the same way undoes this.
    b ^= stream.NextByte();
    bytes[i] = static_cast<char>(b);
  }
}

const std::string& ContainerKey() { return Sj("%ゆき$はる＊?]]]"); }

const std::string& SaveKey() { return Sj("森林7qwERT5#?9灯83ホgHケX~?ヌ"); }

}  // namespace raku
