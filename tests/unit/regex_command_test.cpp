#include "text/regex_command.h"

#include <gtest/gtest.h>

#include "base/encoding.h"

namespace raku {
namespace {

std::string S(const char* utf8) { return Utf8ToSjis(utf8); }
std::string U(const std::string& sjis) { return SjisToUtf8(sjis); }

struct MatchCase {
  const char* expr;     // UTF-8
  const char* pattern;  // UTF-8
  const char* flags;    // of i, m, s, x set
};

std::string FlagsOf(const RegexCommand& c) {
  std::string f;
  if (c.ignoreCase) f += 'i';
  if (c.multiLine) f += 'm';
  if (c.singleLine) f += 's';
  if (c.extended) f += 'x';
  if (c.global) f += 'g';
  return f;
}

TEST(RegexCommand, MatchExpressions) {
  const MatchCase cases[] = {
      {"m/b/i", "b", "i"},
      {"m/a/imsxg", "a", "imsx"},  // g is accepted on a match and changes nothing
      {"m/表/", "表", ""},         // 表 is 95 5C: its trail byte does not escape the delimiter
      {"m/ソ/i", "ソ", "i"},
      {"m{a{2}}", "a{2}", ""},  // bracket pairs nest
      {"m<a>", "a", ""},
      {"m!a/b!", "a/b", ""},
      {"m/a\\/b/", "a/b", ""},    // a backslash before the delimiter stands for it
      {"m/a\\\\/", "a\\\\", ""},  // an escaped backslash does not escape the delimiter
      {"m/\\d+/", "\\d+", ""},
      // Anything that is not a whole m-command is itself the pattern.
      {"man", "man", ""},
      {"m+", "m+", ""},
      {"m/a/q", "m/a/q", ""},  // not a valid flag
      {"m/a", "m/a", ""},      // no closing delimiter
      {"m/表", "m/表", ""},
      {"(\\d+)/(\\d+)/(\\d+)", "(\\d+)/(\\d+)/(\\d+)", ""},
      {"/a/i", "/a/i", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    RegexCommand cmd = ParseMatchExpression(S(c.expr));
    EXPECT_EQ(U(cmd.pattern), c.pattern) << c.expr;
    EXPECT_EQ(FlagsOf(cmd), c.flags) << c.expr;
  }
}

struct SubstCase {
  const char* cmd;  // UTF-8
  RegexSyntax error;
  const char* pattern;
  const char* replacement;
  const char* flags;
};

TEST(RegexCommand, SubstitutionCommands) {
  const SubstCase cases[] = {
      {"s/a/b/g", RegexSyntax::Ok, "a", "b", "g"},
      {"s/ソ/x/", RegexSyntax::Ok, "ソ", "x", ""},
      {"s/x/表/", RegexSyntax::Ok, "x", "表", ""},
      {"s/表/ソ/gi", RegexSyntax::Ok, "表", "ソ", "ig"},
      {"s{a}{b}g", RegexSyntax::Ok, "a", "b", "g"},
      {"s{a} {b}", RegexSyntax::Ok, "a", "b", ""},
      {"s(a)/b/", RegexSyntax::Ok, "a", "b", ""},
      {"s#/#\\#x#", RegexSyntax::Ok, "/", "#x", ""},
      {"s/a\\/b/c/", RegexSyntax::Ok, "a/b", "c", ""},
      {"s///", RegexSyntax::Ok, "", "", ""},
      {"s/a/b/e", RegexSyntax::UnknownFlag, "", "", ""},
      {"s/a/b/ g", RegexSyntax::UnknownFlag, "", "", ""},
      {"s/a/b", RegexSyntax::Unterminated, "", "", ""},
      {"s/表/", RegexSyntax::Unterminated, "", "", ""},
      {"s{a}", RegexSyntax::Unterminated, "", "", ""},
      {"sa/b/", RegexSyntax::NotSubstitution, "", "", ""},
      {"s\\a\\b\\", RegexSyntax::NotSubstitution, "", "", ""},
      {"a/b/c/", RegexSyntax::NotSubstitution, "", "", ""},
      {"", RegexSyntax::NotSubstitution, "", "", ""},
  };
  for (const auto& c : cases) {
    RegexCommand cmd;
    RegexParseError err;
    bool ok = ParseSubstCommand(S(c.cmd), cmd, err);
    EXPECT_EQ(ok, c.error == RegexSyntax::Ok) << c.cmd;
    if (!ok) {
      EXPECT_EQ(err.code, c.error) << c.cmd;
      continue;
    }
    EXPECT_EQ(U(cmd.pattern), c.pattern) << c.cmd;
    EXPECT_EQ(U(cmd.replacement), c.replacement) << c.cmd;
    EXPECT_EQ(FlagsOf(cmd), c.flags) << c.cmd;
  }
  RegexCommand cmd;
  RegexParseError err;
  ASSERT_FALSE(ParseSubstCommand(S("s/a/b/gあ"), cmd, err));
  EXPECT_EQ(U(err.detail), "あ");  // the unknown flag is a whole character
}

// Renders parts as text: literals as they are, groups as <n>.
std::string Render(const std::vector<ReplacementPart>& parts) {
  std::string out;
  for (const auto& p : parts) out += p.group >= 0 ? "<" + std::to_string(p.group) + ">" : U(p.text);
  return out;
}

TEST(RegexCommand, Replacements) {
  const std::pair<const char*, const char*> cases[] = {
      {"x$1y", "x<1>y"},    {"$&$&", "<0><0>"},   {"${12}${0}", "<12><0>"},
      {"$10", "<1>0"},      {"\\1\\9", "<1><9>"}, {"a\\tb\\nc\\rd", "a\tb\nc\rd"},
      {"\\\\\\$1", "\\$1"}, {"$", "$"},           {"$x${}${a}", "$x${}${a}"},
      {"\\", "\\"},         {"\\q\\0", "q0"},     {"表ソ$1能", "表ソ<1>能"},  // trail bytes 5C are not backslashes
      {"\\表", "表"},
  };
  for (const auto& [repl, want] : cases) EXPECT_EQ(Render(ParseReplacement(S(repl))), want) << repl;
}

struct TransCase {
  const char* cmd;   // UTF-8
  const char* text;  // UTF-8
  const char* want;  // UTF-8, or the error detail
  RegexSyntax error;
};

TEST(RegexCommand, Transliteration) {
  const TransCase cases[] = {
      {"tr/a-z/A-Z/", "abc xyz", "ABC XYZ", RegexSyntax::Ok},
      {"y/abc/xyz/", "aabbcc", "xxyyzz", RegexSyntax::Ok},
      {"tr/a-c/x/", "abcd", "xxxd", RegexSyntax::Ok},  // a shorter list repeats its last character
      {"tr/a-c//", "abcd", "abcd", RegexSyntax::Ok},   // an empty list equals the search list
      {"tr/a-c//d", "abcd", "d", RegexSyntax::Ok},
      {"tr/a-c/x/d", "abcd", "xd", RegexSyntax::Ok},
      {"tr/a-z/_/c", "ab 12cd", "ab___cd", RegexSyntax::Ok},
      {"tr/a-z//cd", "ab 12cd", "abcd", RegexSyntax::Ok},
      {"tr/a-z//s", "aabbccdd  x", "abcd  x", RegexSyntax::Ok},
      {"tr/a-z/*/s", "ab cd", "* *", RegexSyntax::Ok},
      {"tr/ぁ-ん/ァ-ン/", "ひらがな表", "ヒラガナ表", RegexSyntax::Ok},  // ranges over two-byte codes
      {"tr/ア-ン/x/", "アイウabcソ", "xxxabcx", RegexSyntax::Ok},
      {"tr/表ソ/ab/", "表ソ能", "ab能", RegexSyntax::Ok},
      {"tr/A/x/", "ア", "ア", RegexSyntax::Ok},  // ア is 83 41: its trail byte is no "A"
      {"tr/-a/x/", "-ab", "xxb", RegexSyntax::Ok},
      {"tr/a-/x/", "-ab", "xxb", RegexSyntax::Ok},
      {"tr/a\\-c/xyz/", "a-bc", "xybz", RegexSyntax::Ok},
      {"tr/\\n\\t/NT/", "a\nb\tc", "aNbTc", RegexSyntax::Ok},
      {"tr/\\//|/", "a/b", "a|b", RegexSyntax::Ok},
      {"tr/z-a/x/", "", "z-a", RegexSyntax::ReversedRange},
      {"tr/ん-あ/x/", "", "ん-あ", RegexSyntax::ReversedRange},
      {"tr/a/b/g", "", "g", RegexSyntax::UnknownFlag},
      {"tr/a/b", "", "", RegexSyntax::Unterminated},
      {"s/a/b/", "", "", RegexSyntax::NotTransliteration},
      {"t/a/b/", "", "", RegexSyntax::NotTransliteration},
  };
  for (const auto& c : cases) {
    RegexCommand cmd;
    RegexParseError err;
    bool ok = ParseTransCommand(S(c.cmd), cmd, err);
    EXPECT_EQ(ok, c.error == RegexSyntax::Ok) << c.cmd;
    if (!ok) {
      EXPECT_EQ(err.code, c.error) << c.cmd;
      EXPECT_EQ(U(err.detail), c.want) << c.cmd;
      continue;
    }
    EXPECT_EQ(U(Transliterate(S(c.text), cmd)), c.want) << c.cmd;
  }
}

TEST(RegexCommand, TransListCodes) {
  std::vector<unsigned> codes;
  RegexParseError err;
  ASSERT_TRUE(ExpandTransList(S("あ-う"), codes, err));
  // あ ぃ い ぅ う: 82A0 to 82A4 by code.
  EXPECT_EQ(codes, (std::vector<unsigned>{0x82A0, 0x82A1, 0x82A2, 0x82A3, 0x82A4}));
  // A range across lead bytes keeps only the codes that are characters: no
  // trail byte below 0x40 and no 0x7F.
  ASSERT_TRUE(ExpandTransList("\x88\xFC-\x89\x41", codes, err));
  EXPECT_EQ(codes, (std::vector<unsigned>{0x88FC, 0x8940, 0x8941}));
}

}  // namespace
}  // namespace raku
