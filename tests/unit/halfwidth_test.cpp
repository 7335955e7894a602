#include "base/halfwidth.h"

#include <gtest/gtest.h>

#include <string>

#include "base/encoding.h"
#include "base/sjis.h"

namespace raku {
namespace {

// The Shift-JIS code of one double-byte character given in UTF-8.
unsigned CodeOf(const std::string& utf8) {
  std::string s = Utf8ToSjis(utf8);
  EXPECT_EQ(s.size(), 2u) << utf8;
  return s.size() == 2 ? CharCode(s, 0) : 0;
}

std::string Replacement(const std::string& utf8) {
  const char* r = SourceCharReplacement(CodeOf(utf8));
  return r ? r : "(none)";
}

TEST(SourceCharReplacement, LettersAndDigits) {
  for (int k = 0; k < 26; ++k) {
    // U+FF41 ａ ... and U+FF21 Ａ ... encoded as UTF-8 (EF BD 81.. / EF BC A1..).
    std::string lower = {'\xEF', static_cast<char>(0xBD), static_cast<char>(0x81 + k)};
    std::string upper = {'\xEF', static_cast<char>(0xBC), static_cast<char>(0xA1 + k)};
    EXPECT_EQ(Replacement(lower), std::string(1, static_cast<char>('a' + k)));
    EXPECT_EQ(Replacement(upper), std::string(1, static_cast<char>('A' + k)));
  }
  for (int k = 0; k < 10; ++k) {
    std::string digit = {'\xEF', static_cast<char>(0xBC), static_cast<char>(0x90 + k)};  // ０...
    EXPECT_EQ(Replacement(digit), std::string(1, static_cast<char>('0' + k)));
  }
}

TEST(SourceCharReplacement, Symbols) {
  const struct {
    const char* from;
    const char* to;
  } cases[] = {
      {"！", "!"}, {"＃", "#"}, {"＄", "$"}, {"％", "%"}, {"＆", "&"}, {"’", "'"},  {"”", "\""},
      {"※", "'"}, {"（", "("}, {"）", ")"}, {"＝", "="}, {"－", "-"}, {"＾", "^"},  {"～", "~"},
      {"￥", "\\"}, {"｜", "|"}, {"｛", "{"}, {"｝", "}"}, {"＠", "@"}, {"‘", "`"},  {"；", ";"},
      {"：", ":"}, {"＋", "+"}, {"＊", "*"}, {"／", "/"}, {"×", "*"}, {"÷", "/"},  {"？", "?"},
      {"＿", "_"}, {"＜", "<"}, {"＞", ">"}, {"≠", "<>"}, {"≦", "<="}, {"≧", ">="}, {"，", ","},
      {"．", "."}, {"　", " "}, {"、", ","}, {"。", ";"}, {"「", "\""}, {"」", "\""}, {"『", "`"},
      {"』", "`"},
  };
  for (const auto& c : cases) EXPECT_EQ(Replacement(c.from), c.to) << c.from;
}

TEST(SourceCharReplacement, OtherCharactersStay) {
  for (const char* s : {"あ", "ア", "漢", "ー", "・", "“", "［", "＼", "表"})
    EXPECT_EQ(SourceCharReplacement(CodeOf(s)), nullptr) << s;
  EXPECT_STREQ(SourceCharReplacement(0xA2), "\"");  // ｢
  EXPECT_STREQ(SourceCharReplacement(0xA3), "\"");  // ｣
  EXPECT_EQ(SourceCharReplacement('a'), nullptr);
}

TEST(ConvertSourceChars, WholeText) {
  EXPECT_EQ(SjisToUtf8(ConvertSourceChars(Utf8ToSjis("Ａ＝１　「ｘ」、ｶﾅ｢ｙ｣≧ー"))),
            "A=1 \"x\",ｶﾅ\"y\">=ー");
  // 表 and ソ have 0x5C as their trail byte; it must not be read as a backslash
  // or split from its lead byte.
  std::string sj = Utf8ToSjis("表ソ（");
  EXPECT_EQ(ConvertSourceChars(sj), Utf8ToSjis("表ソ("));
  // A lead byte cut off at the end is copied as it is.
  EXPECT_EQ(ConvertSourceChars("ab\x82"), "ab\x82");
  EXPECT_EQ(ConvertSourceChars(""), "");
}

}  // namespace
}  // namespace raku
