// The stream cipher of enciphered text files and packed containers. It is
// obfuscation, not encryption: the keys are fixed and every use starts the
// same keystream. Kept byte for byte because files written with it must read
// back.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace raku {

// The keystream: a Mersenne Twister with its own seeding (only the low
// byte of each previous word enters the next), seeded anew for every use.
class TCipherStream {
 public:
  explicit TCipherStream(std::uint32_t seed = 1813);
  // The next keystream byte: the top 8 bits of the next tempered word.
  std::uint8_t NextByte();

 private:
  void Regenerate();
  std::uint32_t mt_[624];
  int index_ = 624;
};

// Enciphers or deciphers (the same operation) the bytes in place: each byte
// is XORed with the key's byte at its position (cycled) and with the next
// keystream byte. An empty key stands for the default key.
void ApplyCipher(std::string& bytes, std::string_view key);

// The keys in Shift-JIS.
const std::string& ContainerKey();  // entries with flag 1 in a container
const std::string& SaveKey();       // 暗号化して保存 / 暗号解除して読込

}  // namespace raku
