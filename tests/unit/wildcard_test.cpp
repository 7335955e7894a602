#include "text/wildcard.h"

#include <gtest/gtest.h>

#include "base/encoding.h"
#include "core/errors.h"

namespace raku {
namespace {

struct WholeCase {
  const char* pattern;  // UTF-8
  const char* text;     // UTF-8
  bool matches;
};

TEST(WildMatch, Patterns) {
  const WholeCase cases[] = {
      // runs
      {"*.txt", "a.txt", true},
      {"*.txt", "a.b.txt", true},
      {"*.txt", "a.txt.bak", false},
      {"*.txt", "a.txt.txt", true},  // the whole text must be used: "*" takes a longer run when needed
      {"*a", "aXa", true},
      {"a*", "a", true},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      // single characters
      {"??", "ab", true},
      {"??", "a", false},
      {"??*", "a", false},
      {"?", "", false},
      {"#", "5", true},
      {"#", "x", false},
      {"#", "", false},
      {"a#b", "a7b", true},
      // classes
      {"[a-c]x", "bx", true},
      {"[c-a]x", "bx", true},
      {"[!a-c]x", "bx", false},
      {"[!a-c]x", "dx", true},
      {"[abc]", "", false},
      {"[+0-9]円", "120円", true},
      {"[+0-9]円", "円", false},
      {"[*0-9]円", "円", true},
      {"[*0-9]円", "12円", true},
      {"[*0-9]", "12a", false},
      {"[!*,],x", "abc,x", true},  // a negated run
      {"[=ab|abc]d", "abcd", true},
      {"[=abc|ab]d", "abd", true},
      {"[=x|y]", "z", false},
      {"[\\t]", "\t", true},
      {"[\\n]", "\n", true},
      {"[\\n]", "\r", true},
      // escapes
      {"a\\nb", "a\r\nb", true},
      {"a\\nb", "a\nb", false},
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"\\?\\#", "?#", true},
      {"a\\", "a\\", true},  // a backslash at the end stands for itself
      // double-byte characters are single elements, whatever their second byte
      {"表?", "表ソ", true},
      {"?", "表", true},
      {"??", "表", false},
      {"*\\ソ", "表ソ", true},
      {"*A", "ア", false},        // ア is 0x83 0x41: its second byte is not an A
      {"?A", "アA", true},
      {"[A-Z]", "ア", false},
      {"[ア-ン]", "カ", true},
      {"[!ア-ン]", "カ", false},
      {"[=表|ソ]チ", "ソチ", true},
      {"*ー", "データー", true},   // ー is 0x81 0x5B: not a "["
      // a "[" in the text reads as one element, as in a pattern
      {"a?c", "a[xy]c", true},
      {"a*", "a[\\]", true},      // a backslash inside it is an ordinary character
      {"(*)", "abc", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WildMatch(Sj(c.pattern), Sj(c.text)), c.matches) << c.pattern << " / " << c.text;
  }
}

TEST(WildMatch, PatternErrors) {
  try {
    WildMatch("[\\x]", "a");
    FAIL() << "no error";
  } catch (const EPlain& e) {
    EXPECT_EQ(e.message, Sj("ワイルドカードの[ ]中で\\記号を使うときは、\\t,\\nしか許されていません。"));
  }
  try {
    WildMatch("[*0-9]?", "1a");
    FAIL() << "no error";
  } catch (const EPlain& e) {
    EXPECT_EQ(e.message, Sj("ワイルドカード[*...]に続けてワイルドカードを書くことは出来ません。"));
  }
  // One pick-up bracket may stand between the run and its literal.
  EXPECT_TRUE(WildMatch(Sj("([*0-9])円"), Sj("12円")));
  EXPECT_TRUE(WildMatch(Sj("[*0-9](円)"), Sj("12円")));
}

TEST(WildMatchPrefix, PartRestAndPickups) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matched;
    const char* part;
    const char* rest;
    std::vector<std::string> pickups;
  };
  const Case cases[] = {
      {"(*)=(*)", "key=value", true, "key=value", "", {"key", "value"}},
      {"abc", "abcdef", true, "abc", "def", {}},
      {"x", "abcdef", false, "", "abcdef", {}},
      {"*a", "aXa", true, "a", "Xa", {}},      // shortest run first
      {"(#)(#)", "12x", true, "12", "x", {"1", "2"}},
      {"(*)-(*)-(*)", "a-b-c", true, "a-b-c", "", {"a", "b", "c"}},
      {"a?", "a", true, "a", "", {}},           // "?" at the end still matches
      {"[+0-9]", "123abc", true, "123", "abc", {}},
      {"(表*)ソ", "表表ソソ", true, "表表ソ", "ソ", {"表表"}},
      {"*\\n", "line1\r\nline2\r\n", true, "line1\r\n", "line2\r\n", {}},
  };
  for (const auto& c : cases) {
    WildPrefix m = WildMatchPrefix(Sj(c.pattern), Sj(c.text));
    EXPECT_EQ(m.matched, c.matched) << c.pattern;
    EXPECT_EQ(m.part, Sj(c.part)) << c.pattern;
    EXPECT_EQ(m.rest, Sj(c.rest)) << c.pattern;
    std::vector<std::string> expected;
    for (const auto& p : c.pickups) expected.push_back(Utf8ToSjis(p));
    EXPECT_EQ(m.pickups, expected) << c.pattern;
  }
}

TEST(TWString, CompiledPatternIsReusable) {
  TWString p("(*).txt", TWString::Source::Pattern);
  EXPECT_TRUE(p.MatchesWhole("a.txt"));
  EXPECT_EQ(p.Pickups, std::vector<std::string>{"a"});
  EXPECT_FALSE(p.MatchesWhole("b.csv"));
  EXPECT_TRUE(p.MatchesWhole("c.d.txt"));
  EXPECT_EQ(p.Pickups, std::vector<std::string>{"c.d"});
}

TEST(WildMatch, LongSubjectsStayFast) {
  // Every "*" would retry every position of a 200,000-character text; the
  // known failures are not tried again.
  std::string text(200000, 'a');
  EXPECT_FALSE(WildMatch("*a*b*c", text));
  EXPECT_TRUE(WildMatch("*a*a*a", text));
  EXPECT_FALSE(WildMatch("*x", text));
  // A matched "*" lets the main loop match the rest again; with many of them
  // in a row that must not multiply.
  std::string many;
  for (int i = 0; i < 60; ++i) many += "*a";
  EXPECT_TRUE(WildMatch(many, std::string(100, 'a')));
  EXPECT_FALSE(WildMatch(many + "b", std::string(100, 'a')));
  EXPECT_TRUE(WildMatch(many + "b", std::string(100, 'a') + "b"));
}

TEST(WildMatch, ThousandsOfRunsFailInsteadOfOverflowing) {
  std::string pattern;
  for (int i = 0; i < 20000; ++i) pattern += "*a";
  EXPECT_THROW(WildMatch(pattern, std::string(30000, 'a')), EPlain);
  EXPECT_TRUE(WildMatch(std::string(500, '*') + "b", "aab"));
}

TEST(HasWildcard, OnlyWholeCharacters) {
  EXPECT_TRUE(HasWildcard("a*", false));
  EXPECT_TRUE(HasWildcard("a?", false));
  EXPECT_FALSE(HasWildcard("[a]", false));
  EXPECT_TRUE(HasWildcard("[a]", true));
  EXPECT_FALSE(HasWildcard(Sj("データー"), true));  // the second byte of ー is "["
}

}  // namespace
}  // namespace raku
