/*
 * Tests a block of shared memory opened by name. Two handles on one name see each other's writes,
 * and the system object in /dev/shm has mode 0600 and stays until its last holder closes. Long
 * names map to short, distinct system names.
 */
#include "os/shared_block.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace raku {
namespace {

bool InDevShm(const std::string& name, mode_t* mode = nullptr) {
  struct stat st;
  // /dev/shm and SystemName are joined with nothing between, so this expects SystemName to begin
  // with a slash.
  if (stat(("/dev/shm" + SharedBlock::SystemName(name)).c_str(), &st) != 0) return false;
  if (mode) *mode = st.st_mode & 0777;
  return true;
}

TEST(SharedBlock, TheLastHolderRemovesIt) {
  // The process id keeps test runs that overlap from sharing one block.
  std::string name = "unit-" + std::to_string(getpid());
  {
    SharedBlock first, second;
    ASSERT_TRUE(first.Open(name));
    ASSERT_TRUE(second.Open(name));
    mode_t mode = 0;
    ASSERT_TRUE(InDevShm(name, &mode));
    EXPECT_EQ(mode, 0600u);
    first.Write("shared");
    EXPECT_EQ(second.Read().substr(0, 6), "shared");
    // Read returns the whole block of kSize bytes, not just what was written.
    EXPECT_EQ(second.Read().size(), SharedBlock::kSize);
    first.Close();
    EXPECT_TRUE(InDevShm(name));
    EXPECT_EQ(second.Read().substr(0, 6), "shared");
  }
  // Leaving the scope ends second, the last holder, so the object is gone.
  EXPECT_FALSE(InDevShm(name));
}

TEST(SharedBlock, LongNamesAreHashedAndStayDistinct) {
  std::string a(300, 'a'), b = a;
  b.back() = 'b';
  EXPECT_LT(SharedBlock::SystemName(a).size(), 80u);
  EXPECT_NE(SharedBlock::SystemName(a), SharedBlock::SystemName(b));
  SharedBlock block;
  ASSERT_TRUE(block.Open(a));
  block.Write("x");
  EXPECT_EQ(block.Read()[0], 'x');
}

}  // namespace
}  // namespace raku
