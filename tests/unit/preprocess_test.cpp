#include "core/preprocess.h"

#include <gtest/gtest.h>

#include <string>

#include "base/encoding.h"
#include "core/messages.h"

namespace raku {
namespace {

// Preprocesses a UTF-8 fixture (converted to Shift-JIS) and gives the result
// back in UTF-8.
std::string Pre(const std::string& utf8) {
  std::string out;
  PreprocessError error{};
  EXPECT_TRUE(Preprocess(Utf8ToSjis(utf8), out, error)) << utf8 << ": " << SjisToUtf8(error.message);
  return SjisToUtf8(out);
}

struct Case {
  const char* source;
  const char* expected;
};

void RunCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(Pre(c.source), c.expected) << "source: " << c.source;
}

TEST(Preprocess, LeadByteBeforeNulStandsAlone) {
  std::string out;
  PreprocessError error{};
  ASSERT_TRUE(Preprocess(std::string("a\x82\0b", 4), out, error));
  EXPECT_EQ(out, std::string("a\x82 b"));  // the NUL is a blank, never a second byte
}

TEST(Preprocess, LinePrefixes) {
  RunCases({
      {"", ""},
      {"a", "a"},
      {"a\r\nb\r\nc", "a\r\n1:b\r\n2:c"},
      {"a\rb\r\n\r\nc", "a\r\n1:b\r\n2:\r\n3:c"},  // a lone CR is a line break too
      {"a\r\n", "a\r\n1:"},
      {"a\nb\r\nc", "a\nb\r\n1:c"},  // a lone LF is copied and not counted
  });
}

TEST(Preprocess, FullWidthConvertedOutsideStringsOnly) {
  RunCases({
      {"Ａ＝１", "A=1"},
      {"「Ａ＝１」", "\"Ａ＝１\""},
      {"ｘ≠ｙ、ｚ。", "x<>y,z;"},
      {"表示　（１，２）", "表示 (1,2)"},
      {"｢Ａ｣Ｂ", "\"Ａ\"B"},
      {"「a”b", "\"a\"b"},  // any double quote form closes an expanding string
      {"「{Ａ}円」", "\"{Ａ}円\""},  // braces inside a string are not a comment
  });
}

TEST(Preprocess, Strings) {
  RunCases({
      {"『He said ”hi”』", "`He said ”hi”`"},
      {"「a『b』c」", "\"a『b』c\""},
      {"『a』』b』x", "`a``b`x"},  // a doubled backquote stays inside the raw string
      {"x``y", "x``y"},
      {"『a ' b // c』", "`a ' b // c`"},
      {"「a ※b /*c」", "\"a ※b /*c\""},
      // A string spanning lines keeps a bare line break; later lines keep their numbers.
      {"「a\r\nb」\r\nc", "\"a\r\nb\"\r\n2:c"},
      {"`a\rb`\r\nc", "`a\r\nb`\r\n2:c"},
  });
}

TEST(Preprocess, Escapes) {
  RunCases({
      {"\"a\\\"b\"x", "\"a\\\"b\"x"},
      {"「a\\」b」Ｘ", "\"a\\」b\"X"},
      {"「a￥nb」￥", "\"a\\nb\"\\"},  // ￥ escapes as a backslash inside, and becomes one outside
      {"『a\\』b", "`a\\`b"},  // no escapes in raw strings
      {"a{x\\}b", "ab"},        // a backslash in a comment is dropped, not an escape
      // A backslash at the end of a line inside a string still lets the line count.
      {"「a\\\r\nb」\r\nc", "\"a\\\r\nb\"\r\n2:c"},
  });
}

TEST(Preprocess, Comments) {
  RunCases({
      {"a 'b\r\nc", "a \r\n1:c"},
      {"a ※b\r\nc", "a \r\n1:c"},
      {"a // b 「c\r\nd", "a \r\n1:d"},
      {"a／／ｂ", "a"},
      {"a/*x\r\ny*/b", "a\r\n1:b"},
      {"a／＊x＊／b", "ab"},
      {"a/*「*/b", "ab"},
      {"a{x\r\ny}b", "a\r\n1:b"},
      {"a｛x｝b", "ab"},
      {"a{x{y}b", "ab"},  // braces do not nest
      {"a{'x}b", "ab"},
      // A line comment containing /* opens a block comment that runs to */.
      {"a ' x /* y\r\nb\r\nc */d\r\ne", "a \r\n1:\r\n2:d\r\n3:e"},
      {"a\nb 'c\nd\re", "a\nb \r\n1:e"},  // a lone LF does not end a line comment
  });
}

TEST(Preprocess, Heredoc) {
  RunCases({
      {"@@#a#b", "@@#a#b"},
      // ＃ as the terminator, spanning two lines, with an embedded expression.
      {"@@＃a{Ａ}\r\nb＃\r\nc", "@@＃a{Ａ}\r\nb＃\r\n2:c"},
      {"＠＠＃ｘ＃ｙ", "@@＃ｘ＃y"},
      {"@@#a 'b\"c#d", "@@#a 'b\"c#d"},  // nothing inside starts a comment or string
      // An escaped terminator does not end the heredoc.
      {"@@#a\\#b 'c#d", "@@#a\\#b 'c#d"},
      {"@@#a￥#b#", "@@#a￥#b#"},
      // "@@" inside strings and comments, or with nothing after it, opens nothing.
      {"「@@x」@y", "\"@@x\"@y"},
      {"'@@x\r\ny", "\r\n1:y"},
      {"x@@\r\ny", "x@@\r\n1:y"},
  });
}

TEST(Preprocess, NulBecomesBlank) {
  std::string out;
  PreprocessError error{};
  ASSERT_TRUE(Preprocess(std::string("a\0b\"c\0d\"", 8), out, error));
  EXPECT_EQ(out, "a b\"c d\"");
}

TEST(Preprocess, UnclosedAtEnd) {
  const struct {
    const char* source;
    Msg id;
    int line;
    const char* excerpt;
  } cases[] = {
      {"a\r\nb{コメント", Msg::UnclosedBrace, 2, "コメント"},
      {"a\r\n\r\n「あいうえおかきくけこさしす", Msg::UnclosedString, 3, "あいうえおかきくけこ"},
      // 20 bytes would end inside the tenth character: it is left out.
      {"「xあいうえおかきくけこ", Msg::UnclosedString, 1, "xあいうえおかきくけ"},
      {"「ab\r\ncd", Msg::UnclosedString, 1, "ab\r\ncd"},
      {"「」\r\n「ab」「cd", Msg::UnclosedString, 2, "cd"},
      {"x\r\ny『ab\r\nc", Msg::UnclosedRaw, 2, "ab\r\nc"},
      {"'『\r\n『", Msg::UnclosedRaw, 2, ""},
  };
  for (const auto& c : cases) {
    std::string out = "old";
    PreprocessError error{};
    EXPECT_FALSE(Preprocess(Utf8ToSjis(c.source), out, error)) << c.source;
    EXPECT_EQ(error.id, c.id) << c.source;
    EXPECT_EQ(error.line, c.line) << c.source;
    EXPECT_EQ(SjisToUtf8(error.message), SjisToUtf8(Text(c.id, {Utf8ToSjis(c.excerpt)}))) << c.source;
  }
}

TEST(Preprocess, UnclosedMessages) {
  std::string out;
  PreprocessError error{};
  ASSERT_FALSE(Preprocess(Utf8ToSjis("a\r\n@@＃abc"), out, error));
  EXPECT_EQ(error.id, Msg::UnclosedHeredoc);
  EXPECT_EQ(error.line, 2);
  EXPECT_EQ(SjisToUtf8(error.message), "@@＃...＃が対応していません。『abc』の近く");

  ASSERT_FALSE(Preprocess(Utf8ToSjis("「abc"), out, error));
  EXPECT_EQ(SjisToUtf8(error.message), "「」または\"\"が対応していません。『abc』の近く");

  // A brace comment is reported before a string that it swallowed.
  ASSERT_FALSE(Preprocess(Utf8ToSjis("{「x"), out, error));
  EXPECT_EQ(error.id, Msg::UnclosedBrace);
  EXPECT_EQ(SjisToUtf8(error.message), "{ }が対応していません。『「x』の近く");
}

}  // namespace
}  // namespace raku
