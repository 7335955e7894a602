#include "base/cipher.h"

#include <gtest/gtest.h>

namespace raku {
namespace {

TEST(Cipher, KeystreamStartsWithTheKnownBytes) {
  TCipherStream s;
  const int expected[] = {0x59, 0x0D, 0xEB, 0x1E};
  for (int b : expected) EXPECT_EQ(s.NextByte(), b);
}

TEST(Cipher, KeysHaveTheirLengths) {
  EXPECT_EQ(ContainerKey().size(), 16u);
  EXPECT_EQ(SaveKey().size(), 29u);
}

// The same operation deciphers; every use starts the keystream again, and
// the keystream runs on across the 624-word regeneration.
TEST(Cipher, ApplyTwiceGivesTheTextBack) {
  std::string text(5000, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7);
  std::string once = text;
  ApplyCipher(once, SaveKey());
  std::string again = text;
  ApplyCipher(again, SaveKey());
  EXPECT_EQ(once, again);
  EXPECT_NE(once, text);
  ApplyCipher(once, SaveKey());
  EXPECT_EQ(once, text);
  // Byte 0: 0x00 ^ key[0] ^ 0x59.
  std::string zero(1, '\0');
  ApplyCipher(zero, "A");
  EXPECT_EQ(static_cast<unsigned char>(zero[0]), 0x41 ^ 0x59);
}

}  // namespace
}  // namespace raku
