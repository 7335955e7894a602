#include "text/regex_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/encoding.h"

namespace raku {
namespace {

RegexCommand Pattern(const std::string& pattern, bool global = false) {
  RegexCommand cmd;
  cmd.pattern = pattern;
  cmd.global = global;
  return cmd;
}

TEST(RegexEngine, OffsetsStayInsideTheText) {
  // A text ending in a lone lead byte: the engine may report an end one byte
  // past the text.
  // The long ones live on the heap with no room after their NUL, so a read
  // past it shows under AddressSanitizer.
  const std::string longText = std::string(30, 'a') + "\x82";
  const std::string texts[] = {"a\x82",
                               "\x82",
                               "ab\x95",
                               "\x95",
                               std::string(longText.data(), longText.size()),
                               std::string(longText.data() + 1, longText.size() - 1)};
  const char* patterns[] = {"[^a]+", ".", ".$", "(.)(.?)", "", "[^a]*$", "\\W", "(?<=a).", "\\b"};
  for (const std::string& text : texts) {
    for (const char* p : patterns) {
      Regex re(Pattern(p));
      std::vector<RegexSpan> groups;
      for (std::size_t from = 0; from <= text.size(); ++from) {
        if (!re.Search(text, from, groups)) continue;
        for (const RegexSpan& s : groups) {
          EXPECT_LE(s.begin, s.end) << p;
          EXPECT_LE(s.end, text.size()) << p;
        }
      }
      // The loops over matches end and stay inside the text too.
      for (const std::string& piece : RegexSplit(re, text)) EXPECT_LE(piece.size(), text.size());
      std::string out;
      RegexSubstitute(re, text, {{"x", -1}}, true, out);
      EXPECT_LE(out.size(), 2 * text.size() + 2);
    }
  }
}

TEST(RegexEngine, NoMatchStartsOnATrailByte) {
  // ア is 83 41, 表 is 95 5C, チ is 83 60.
  struct Case {
    const char* pattern;
    const char* text;  // UTF-8
    const char* want;  // UTF-8, the whole match; "-" for none
  };
  const Case cases[] = {
      {"A", "アイウ", "-"},  {"\\\\", "表示", "-"}, {"`", "チ", "-"},      {".", "表", "表"},
      {".$", "アA", "A"},    {"A$", "アA", "A"},    {"[A-Z]", "アB", "B"}, {"[\\\\]", "表ソ\\", "\\"},
      {"(?i)a", "アa", "a"}, {"\\x41", "ア", "-"},  {"表", "能表", "表"},  {"[^ア]", "アイ", "イ"},
  };
  for (const auto& c : cases) {
    Regex re(Pattern(Utf8ToSjis(c.pattern)));
    std::vector<std::string> groups = RegexMatchGroups(re, Utf8ToSjis(c.text));
    EXPECT_EQ(groups.empty() ? "-" : SjisToUtf8(groups[0]), c.want) << c.pattern << " on " << c.text;
  }
}

// ---- the same ASCII inputs through Perl, when it is installed

std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a Perl program with arguments; false when Perl cannot run.
bool RunPerl(const std::string& program, const std::vector<std::string>& args, std::string& out) {
  std::string command = "perl -e " + ShellQuote(program);
  for (const std::string& a : args) command += " " + ShellQuote(a);
  command += " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  out.clear();
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return pclose(pipe) == 0;
}

bool HavePerl() {
  std::string out;
  return RunPerl("print 1", {}, out) && out == "1";
}

// Pieces joined with "|" and closed by "|": "a|b||" for a, b and an empty one.
std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += s + "|";
  return out;
}

TEST(RegexEngine, AgreesWithPerl) {
  if (!HavePerl()) GTEST_SKIP() << "perl is not installed";
  const char* kMatch =
      "my ($p, $t) = @ARGV; if ($t =~ /$p/) { for my $i (0 .. $#+) {"
      " print defined $-[$i] ? substr($t, $-[$i], $+[$i] - $-[$i]) : '', '|' } }";
  const std::pair<const char*, const char*> matches[] = {
      {"(a+)(b*)", "xaab"},     {"a|(b)", "ba"},       {"(\\d+)-(\\d+)", "tel 03-1234"},
      {"(a)?b", "b"},           {"x*", "abc"},         {"[^,]+$", "a,b,c"},
      {"(.+?)(\\d*)$", "ab12"}, {"b$", "ab\n"},        {"b$", "ab\r\n"},
      {"(?i)abc", "xABC"},      {"\\s(\\w+)", "a bc"}, {"(a|ab)(c|bcd)(d*)", "abcd"},
  };
  for (const auto& [p, t] : matches) {
    std::string perl;
    ASSERT_TRUE(RunPerl(kMatch, {p, t}, perl));
    Regex re(Pattern(p));
    EXPECT_EQ(Joined(RegexMatchGroups(re, t)), perl) << p << " on " << t;
  }

  const char* kSplit = "my ($p, $t) = @ARGV; print map { (defined $_ ? $_ : '') . '|' } split(/$p/, $t, -1)";
  const std::pair<const char*, const char*> splits[] = {
      {",", "a,b,,c,,"}, {",", ",a"},         {"", "abc"},        {"\\s*", "a b  c"}, {"(,)", "a,b"}, {"x*", "axxb"},
      {"b", "abc"},      {"\\b", "hi there"}, {"(a)|b", "xaybz"}, {",", ""},          {",", ","},     {"(?=b)", "abab"},
  };
  for (const auto& [p, t] : splits) {
    std::string perl;
    ASSERT_TRUE(RunPerl(kSplit, {p, t}, perl));
    Regex re(Pattern(p));
    EXPECT_EQ(Joined(RegexSplit(re, t)), perl) << p << " on " << t;
  }

  // The replacement is Perl's own syntax here; the command string gives it to both.
  const char* kSubst = "my ($c, $t) = @ARGV; eval \"\\$t =~ $c; 1\" or exit 1; print $t";
  const std::pair<const char*, const char*> substs[] = {
      {"s/a/b/g", "banana"},        {"s/(\\w+) (\\w+)/$2 $1/", "hello world"},
      {"s/x*/-/g", "axc"},          {"s//-/g", "abc"},
      {"s/\\b/|/g", "ab cd"},       {"s/(a)|(b)/[$1$2]/g", "abc"},
      {"s/$/!/g", "ab\n"},          {"s/^/>/gm", "a\nb\n"},
      {"s/(\\d+)/<$1>/g", "a1b22"}, {"s/a*?/-/g", "baa"},
      {"s/.*/x/g", "abc"},          {"s/b/\\t$&\\\\/", "abc"},
  };
  for (const auto& [c, t] : substs) {
    std::string perl;
    ASSERT_TRUE(RunPerl(kSubst, {c, t}, perl)) << c;
    RegexCommand cmd;
    RegexParseError err;
    ASSERT_TRUE(ParseSubstCommand(c, cmd, err)) << c;
    Regex re(cmd);
    std::string out;
    RegexSubstitute(re, t, ParseReplacement(cmd.replacement), cmd.global, out);
    EXPECT_EQ(out, perl) << c << " on " << t;
  }
}

}  // namespace
}  // namespace raku
