#include "os/ospath.h"

#include <gtest/gtest.h>

#include "base/encoding.h"

namespace raku {
namespace {

// A name read from the OS comes back only when it converts both ways to the
// same bytes: anything else would name another file when handed back.
TEST(OsNameToSjis, AcceptsOnlyNamesThatComeBackUnchanged) {
  struct Case {
    const char* utf8;
    bool converts;
  } cases[] = {
      {"plain.txt", true},
      {"表ソ能.csv", true},             // trail byte 0x5C inside
      {"～－.txt", true},               // the CP932 forms of the wave dash and minus
      {"a\\b", false},                  // a backslash would read back as a separator
      {"\xF0\x9F\x98\x80.txt", false},  // emoji: no Shift-JIS form
      {"\xED\x95\x9C", false},          // Hangul
      {"bad\xC3", false},               // truncated UTF-8
      {"\xFF.txt", false},              // not UTF-8 at all
      {"\xC2\xA5", false},              // yen sign: must not turn into a separator
  };
  for (const Case& c : cases) {
    std::string sjis = "untouched";
    EXPECT_EQ(OsNameToSjis(c.utf8, sjis), c.converts) << c.utf8;
    if (c.converts)
      EXPECT_EQ(ToOsPath(sjis), c.utf8);
    else
      EXPECT_EQ(sjis, "untouched");
  }
}

TEST(OsPath, TrailByteIsNoSeparator) {
  std::string sjis = Utf8ToSjis("フォルダ\\表.txt");
  EXPECT_EQ(ToOsPath(sjis), "フォルダ/表.txt");
  EXPECT_EQ(FolderPart(Utf8ToSjis("表\\ソ")), Utf8ToSjis("表\\"));
}

TEST(Utf8Conversion, ReportsWhereItFailed) {
  std::size_t at = 0;
  EXPECT_EQ(Utf8ToSjis("ab", at), "ab");
  EXPECT_EQ(at, std::string_view::npos);
  std::string text = "x\n\xF0\x9F\x98\x80y";
  EXPECT_EQ(Utf8ToSjis(text, at), "x\n?y");
  EXPECT_EQ(at, 2u);
  EXPECT_EQ(FirstMalformedUtf8("ok\xE3\x81"), 2u);
  EXPECT_EQ(FirstMalformedUtf8("あい"), std::string_view::npos);
}

}  // namespace
}  // namespace raku
