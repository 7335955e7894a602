#include "core/line_prefix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/encoding.h"
#include "core/preprocess.h"

namespace raku {
namespace {

std::string Pre(const std::string& utf8Source) {
  std::string out;
  PreprocessError error{};
  EXPECT_TRUE(Preprocess(Utf8ToSjis(utf8Source), out, error)) << utf8Source;
  return out;
}

// Sources whose line breaks stand inside strings of every kind, with digits
// and ":" after them. The lines told at the end of the preprocessed text and
// right after "@" must be those of the source, whatever the strings hold.
TEST(LinePrefix, LinesFollowTheSourceThroughStrings) {
  const char* sources[] = {
      "a\r\nb\r\nc@",
      "「x\r\n7:y」@\r\nz",
      "『x\r\n3000000000:y』@\r\n",
      "@@#x\r\n12:y#@\r\n",
      "@@#x\\#\r\n12:y#@\r\n",          // an escaped terminator stays inside
      "@@#x￥#\r\n12:y#@\r\n",          // so does one escaped with ￥
      "「a\\」\r\n5:b」@\r\n",          // an escaped quote
      "「a\\\r\n5:b」@\r\n",            // a backslash before a line break escapes nothing
      "『a``\r\n5:b』@\r\n",            // a doubled backquote
      "x@@\r\n2:「y\r\n9:z」@\r\n",     // "@@" before a line break opens nothing
      "{「\r\n}\r\n「p\r\n\r\n1:q」@",  // a quote in a comment opens nothing
  };
  for (const char* source : sources) {
    std::string pre = Pre(source);
    std::string u = source;
    int sourceLines = static_cast<int>(std::count(u.begin(), u.end(), '\r')) + 1;
    EXPECT_EQ(LineFromLastPrefix(pre, pre.size(), 0) + 1, sourceLines) << source;
    std::size_t at = pre.rfind('@');
    ASSERT_NE(at, std::string::npos) << source;
    int atLine = static_cast<int>(std::count(u.begin(), u.begin() + u.rfind('@'), '\r')) + 1;
    EXPECT_EQ(LineFromLastPrefix(pre, at, 0) + 1, atLine) << source;
    int next = LineFromNextPrefix(pre.c_str() + at);
    EXPECT_EQ(next, pre.find('\r', at) == std::string::npos ? -1 : atLine) << source;
  }
}

TEST(LinePrefix, FirstLineAndBlocks) {
  std::string body = Utf8ToSjis("\"p\r\n9:q\"と 表示");    // as preprocessed
  EXPECT_EQ(LineFromLastPrefix(body, body.size(), 4), 5);  // one line break, inside the string
  EXPECT_EQ(LineFromLastPrefix("abc", 3, 7), 7);
  EXPECT_EQ(LineFromLastPrefix("a\r\n3:b\r\n4:c", 11, 0), 4);
  EXPECT_EQ(LineFromLastPrefix("a\r\n3:b\r\n4:c", 5, 0), 3);
  // A CR that a lone lead byte takes as its second byte breaks no line.
  std::string out;
  PreprocessError error{};
  ASSERT_TRUE(Preprocess("x\r\n\"a\x82\r\nb\"@", out, error));
  EXPECT_EQ(LineFromLastPrefix(out, out.find('@'), 0), 1);
  EXPECT_EQ(LineFromNextPrefix("abc"), -1);
  EXPECT_EQ(LineFromNextPrefix("\"open\r\n5:"), -1);  // an unclosed string
}

TEST(LinePrefix, NumbersSaturate) {
  struct Case {
    const char* text;
    bool read;
    int number;
  };
  const Case cases[] = {
      {"12:x", true, 12},
      {"0:", true, 0},
      {"999999999:", true, kMaxLineNumber},
      {"3000000000:", true, kMaxLineNumber},
      {"99999999999999999999999:", true, kMaxLineNumber},
      {"12x", false, 0},
      {":", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    const char* p = c.text;
    int n = -1;
    EXPECT_EQ(ParseLinePrefix(p, n), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(n, c.number) << c.text;
      EXPECT_EQ(p[-1], ':') << c.text;
    } else {
      EXPECT_EQ(p, c.text) << c.text;
    }
  }
}

// Prefixes go; digits and ":" after a line break inside a string are text.
TEST(WithoutLinePrefixes, KeepsStringContents) {
  struct Case {
    const char* text;
    const char* written;
  } cases[] = {
      {"1+\r\n2:  2+\r\n3:  ", "1+\r\n  2+\r\n  "},
      {"\"a\r\n12:00\"+\r\n4:b", "\"a\r\n12:00\"+\r\nb"},
      {"x\r\ny:", "x\r\ny:"},
      {"\"open\r\n5:", "\"open\r\n5:"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutLinePrefixes(c.text), c.written) << c.text;
}

}  // namespace
}  // namespace raku
