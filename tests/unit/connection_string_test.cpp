#include "automation/connection_string.h"

#include <gtest/gtest.h>

namespace raku {
namespace {

using Parts = std::map<std::string, std::string>;

struct Case {
  const char* text;
  Parts parts;
};

TEST(ConnectionString, Parts) {
  const Case cases[] = {
      {"", {}},
      {"Provider=SQLite;Data Source=a.db;", {{"provider", "SQLite"}, {"data source", "a.db"}}},
      // Keys without case, blanks around keys and unquoted values trimmed, no final ";".
      {"  PROVIDER = SQLite3 ;data source= x y ", {{"provider", "SQLite3"}, {"data source", "x y"}}},
      // Quoted values keep ";" and blanks; a doubled quote stands for itself.
      {"Data Source=\" a;b \";UID='o''k'", {{"data source", " a;b "}, {"uid", "o'k"}}},
      {"PWD=\"say \"\"hi\"\"\"", {{"pwd", "say \"hi\""}}},
      // The other quote is a plain character inside.
      {"PWD='a\"b'", {{"pwd", "a\"b"}}},
      // A part without "=" or with an empty key is ignored; a later key wins.
      {"junk;=x;UID=a;uid=b", {{"uid", "b"}}},
      // An empty value is kept.
      {"PWD=;UID=u", {{"pwd", ""}, {"uid", "u"}}},
      // Shift-JIS text passes as bytes (ソ ends in 0x5C).
      {"Data Source=\x95\x5C\x83\x5C.db", {{"data source", "\x95\x5C\x83\x5C.db"}}},
  };
  for (const Case& c : cases) {
    Parts parts;
    EXPECT_TRUE(ParseConnectionString(c.text, parts)) << c.text;
    EXPECT_EQ(parts, c.parts) << c.text;
  }
}

TEST(ConnectionString, UnclosedQuoteFails) {
  for (const char* text : {"Data Source=\"a.db", "PWD='x;UID=u", "PWD=\"a\"\""}) {
    Parts parts;
    EXPECT_FALSE(ParseConnectionString(text, parts)) << text;
  }
}

}  // namespace
}  // namespace raku
