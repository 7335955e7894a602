/*
 * Tests the part list. A new list already holds the main window as part 0, and Remove(0) leaves it
 * there. Add gives numbers that rise and that Remove never frees for reuse. Find returns the first
 * live part with a name.
 */
#include "gui/parts.h"

#include <gtest/gtest.h>

#include "base/encoding.h"

namespace raku {
namespace {

TEST(Parts, MainWindowIsPartZeroAndNumbersAreNeverReused) {
  TObjList parts;
  ASSERT_NE(parts.At(0), nullptr);
  EXPECT_EQ(parts.At(0)->name, Utf8ToSjis("母艦"));
  EXPECT_EQ(parts.At(0)->kind, kPartForm);
  TObjNode& ok = parts.Add("OK", kPartButton);
  TObjNode& other = parts.Add("OK", kPartButton);
  EXPECT_EQ(ok.number, 1);
  EXPECT_EQ(other.number, 2);
  EXPECT_EQ(parts.Find("OK"), &ok);  // the first of equal names
  parts.Remove(1);
  EXPECT_EQ(parts.At(1), nullptr);
  EXPECT_EQ(parts.Find("OK"), &other);
  EXPECT_EQ(parts.Add("next", kPartButton).number, 3);
  parts.Remove(0);  // the main window stays
  EXPECT_NE(parts.At(0), nullptr);
  EXPECT_EQ(parts.At(99), nullptr);
  EXPECT_EQ(parts.Find("none"), nullptr);
}

}  // namespace
}  // namespace raku
