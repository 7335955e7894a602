#include "os/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/encoding.h"

namespace raku {
namespace {

std::string S(const char* utf8) { return Utf8ToSjis(utf8); }

struct LookupCase {
  const char* text;
  const char* section;
  const char* key;
  bool found;
  const char* value;
};

TEST(IniLookup, MatchesAsTheProfileRoutinesDo) {
  const LookupCase cases[] = {
      {"[A]\r\nk=v\r\n", "a", "K", true, "v"},                    // ASCII case
      {"  [ A ]  \r\n  k  =  v w  \r\n", "A", "k", true, "v w"},  // blanks around
      {"[A]\nk=\"q v\"\n", "A", "k", true, "q v"},                // quotes dropped
      {"[A]\nk='q\"\n", "A", "k", true, "'q\""},                  // quotes must match
      {"[A]\nk=\"\n", "A", "k", true, "\""},                      // one quote stays
      {"[A]\n;k=c\nk=v\n", "A", "k", true, "v"},                  // comments skipped
      {"[A]\nk=1\nk=2\n[A]\nk=3\n", "A", "k", true, "1"},         // first match wins
      {"[A]\nx=1\n[B]\nk=2\n", "A", "k", false, ""},              // other section
      {"k=1\n[A]\n", "A", "k", false, ""},                        // before any section
      {"[A]\nk=a=b\n", "A", "k", true, "a=b"},                    // first "=" splits
      {"[A]\rk=v\r", "A", "k", true, "v"},                        // CR alone ends lines
      {"[A]\nk=v", "A", "k", true, "v"},                          // no final line end
  };
  for (const auto& c : cases) {
    std::string value;
    EXPECT_EQ(IniLookup(c.text, c.section, c.key, value), c.found) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(IniLookup, TwoByteNamesMatchExactly) {
  // ア is 0x83 0x41 and チ 0x83 0x60: lower-casing their trail byte would make them equal to
  // other characters.
  std::string text = S("[設定]\r\nア=1\r\n");
  std::string value;
  EXPECT_TRUE(IniLookup(text, S("設定"), S("ア"), value));
  EXPECT_EQ(value, "1");
  EXPECT_FALSE(IniLookup(text, S("設定"), "\x83\x61", value));
}

struct AssignCase {
  const char* text;
  const char* section;
  const char* key;
  const char* value;
  const char* expected;
};

TEST(IniAssign, ChangesOnlyWhatItMust) {
  const AssignCase cases[] = {
      // the key's line replaced, comments and the odd line ends of others kept
      {"; c\n[A]\nk = old ; x\nz=1\n", "a", "K", "new", "; c\n[A]\nK=new\nz=1\n"},
      // added at the end of its section, before the blank lines that close it
      {"[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "k", "v", "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
      // added to the last section, whose last line has no line end
      {"[A]\r\nx=1", "A", "k", "v", "[A]\r\nx=1\r\nk=v\r\n"},
      // a new section at the end
      {"[A]\r\nx=1", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
      // an empty file
      {"", "S", "k", "v", "[S]\r\nk=v\r\n"},
      // a value is written up to its first line break
      {"", "S", "k", "a\r\n[T]\r\nb", "[S]\r\nk=a\r\n"},
      // only the first of two sections of one name
      {"[A]\nk=1\n[A]\nk=2\n", "A", "k", "9", "[A]\nk=9\n[A]\nk=2\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(IniAssign(c.text, c.section, {{c.key, c.value}}), c.expected) << c.text;
}

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rakupo-ini-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
};

TEST_F(IniFileTest, WritesThroughALinkAndKeepsTheMode) {
  std::string target = dir_ + "/real.ini";
  std::string link = dir_ + "/link.ini";
  std::ofstream(target) << "[A]\r\nx=1\r\n";
  chmod(target.c_str(), 0640);
  std::filesystem::create_symlink("real.ini", link);
  ASSERT_TRUE(WriteIniValues(link, "A", {{"y", "2"}}));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Slurp(target), "[A]\r\nx=1\r\ny=2\r\n");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);
  EXPECT_EQ(ReadIniValue(link, "a", "Y"), "2");
}

TEST_F(IniFileTest, CreatesTheFileAndFailsInAMissingFolder) {
  std::string path = dir_ + "/new.ini";
  ASSERT_TRUE(WriteIniValues(path, "S", {{"k", "v"}, {"j", "w"}}));
  EXPECT_EQ(Slurp(path), "[S]\r\nk=v\r\nj=w\r\n");
  EXPECT_FALSE(WriteIniValues(dir_ + "/none/x.ini", "S", {{"k", "v"}}));
  std::string text;
  EXPECT_TRUE(ReadIniText(dir_ + "/missing.ini", text));
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace raku
