#include "base/sjis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/encoding.h"

namespace raku {
namespace {

// Shift-JIS of a UTF-8 literal.
std::string S(const char* utf8) { return Utf8ToSjis(utf8); }

// 表 is 0x95 0x5C and ソ is 0x83 0x5C: their trail byte is the backslash.
// ア is 0x83 0x41: its trail byte is "A". チ is 0x83 0x60: the backquote.

TEST(SjisChars, CharLenAndLoneLeadByte) {
  std::string hyo = S("表");
  ASSERT_EQ(hyo, "\x95\x5C");
  EXPECT_EQ(CharLen(hyo, 0), 2u);
  // A lead byte at the very end is one character and nothing is read past it.
  std::string lone = "a\x82";
  EXPECT_EQ(CharLen(lone, 1), 1u);
  EXPECT_EQ(CharCount(lone), 2u);
  EXPECT_EQ(CharLen("\x82"), 1u);
  EXPECT_EQ(CharLen("\x82\xA0"), 2u);
}

TEST(SjisChars, Counting) {
  EXPECT_EQ(CharCount(""), 0u);
  EXPECT_EQ(CharCount(S("あいう")), 3u);
  EXPECT_EQ(CharCount(S("abcあ")), 4u);
  EXPECT_EQ(CharCount(S("表ソアチ")), 4u);
  // Half-width katakana are single bytes.
  EXPECT_EQ(CharCount(S("ｱｲｳ")), 3u);
}

// CharCount counts runs of possible lead bytes instead of walking; it must
// agree with a walk by CharLen on any bytes, lead bytes in long runs included.
TEST(SjisChars, CountingAgreesWithAWalk) {
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  const unsigned char kinds[] = {'a', 0x82, 0xA0, 0x9F, 0xE0, 0xFC, 0x40, 0x7F, 0x00, 0xDF};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const std::size_t size = next() % 40;
    for (std::size_t i = 0; i < size; ++i) text += static_cast<char>(kinds[next() % sizeof kinds]);
    std::size_t walked = 0;
    for (std::size_t i = 0; i < text.size(); i += CharLen(text, i)) ++walked;
    ASSERT_EQ(CharCount(text), walked) << "round " << round;
  }
}

TEST(SjisChars, PositionConversions) {
  std::string s = S("aア表b");  // bytes: a | 83 41 | 95 5C | b
  EXPECT_EQ(CharOffset(s, 0), 0u);
  EXPECT_EQ(CharOffset(s, 1), 1u);
  EXPECT_EQ(CharOffset(s, 2), 3u);
  EXPECT_EQ(CharOffset(s, 3), 5u);
  EXPECT_EQ(CharOffset(s, 4), 6u);
  EXPECT_EQ(CharOffset(s, 99), 6u);
  EXPECT_EQ(CharIndexAt(s, 0), 0u);
  EXPECT_EQ(CharIndexAt(s, 2), 1u);  // the trail byte belongs to ア
  EXPECT_EQ(CharIndexAt(s, 4), 2u);
  EXPECT_EQ(CharIndexAt(s, 6), 4u);
  EXPECT_TRUE(IsCharStart(s, 3));
  EXPECT_FALSE(IsCharStart(s, 2));
  EXPECT_FALSE(IsCharStart(s, 4));
  EXPECT_TRUE(IsCharStart(s, 6));
  // A cut at a byte count stops before a character it would split.
  EXPECT_EQ(BoundaryAtOrBefore(s, 2), 1u);
  EXPECT_EQ(BoundaryAtOrBefore(s, 4), 3u);
  EXPECT_EQ(BoundaryAtOrBefore(s, 5), 5u);
  EXPECT_EQ(BoundaryAtOrBefore(s, 100), 6u);
  EXPECT_EQ(BoundaryAtOrBefore("a\x82", 2), 2u);
}

TEST(SjisChars, NthMidLeftRight) {
  std::string s = S("あいうえお");
  EXPECT_EQ(NthChar(s, 2), S("い"));
  EXPECT_EQ(NthChar(s, 0), "");
  EXPECT_EQ(NthChar(s, 6), "");
  const struct {
    long long from, count;
    const char* want;
  } mids[] = {
      {1, 2, "あい"},  {2, 3, "いうえ"}, {0, 3, "あい"}, {-1, 3, "あ"}, {-2, 3, ""},
      {4, 99, "えお"}, {6, 1, ""},       {2, 0, ""},     {2, -1, ""},
  };
  for (const auto& m : mids) EXPECT_EQ(CharMid(s, m.from, m.count), S(m.want)) << m.from << "," << m.count;
  EXPECT_EQ(CharLeft(s, 2), S("あい"));
  EXPECT_EQ(CharLeft(s, 0), "");
  EXPECT_EQ(CharLeft(s, 9), s);
  EXPECT_EQ(CharRight(s, 2), S("えお"));
  EXPECT_EQ(CharRight("abc", 5), "abc");
  EXPECT_EQ(CharRight("abc", -1), "");
}

// CharMid carries the last cut's position over to a text that begins with
// the same bytes. Cuts walking texts that share beginnings, end in a lone
// lead byte, or differ only after the kept part, must give what a walk from
// the start gives.
TEST(SjisCut, CharMidAgreesWithAWalkFromTheStart) {
  auto reference = [](std::string_view s, long long from, long long count) {
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < s.size(); i += CharLen(s, i)) chars.push_back(CharAt(s, i));
    std::string out;
    for (long long k = std::max(from, 1LL); k < from + count && k <= static_cast<long long>(chars.size()); ++k)
      out += chars[static_cast<std::size_t>(k - 1)];
    return out;
  };
  const std::string base = S("あいうえおかきくけこ");
  const std::vector<std::string> texts = {
      base,
      base + "abc",
      base + "\x82",
      S("あいう") + "abc" + S("えお"),
      "\x82" + base,
      base.substr(0, 7),
      S("あいうえおカキクケコ"),
      "",
      base + base,
  };
  std::uint32_t seed = 12345;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  long long from = 1;
  for (int step = 0; step < 4000; ++step) {
    const std::string& t = texts[next(static_cast<std::uint32_t>(texts.size()))];
    // Mostly walks forward one character at a time, sometimes jumps.
    from = next(4) == 0 ? static_cast<long long>(next(25)) - 2 : from + 1;
    if (from > 24) from = 1;
    const long long count = next(5) == 0 ? static_cast<long long>(next(6)) : 1;
    ASSERT_EQ(std::string(CharMid(t, from, count)), reference(t, from, count))
        << "step " << step << " from " << from << " count " << count;
  }
}

// A text far longer than the part CharMid keeps: cuts beyond it, and
// after them cuts of a text that differs only beyond it.
TEST(SjisCut, CharMidOnTextsLongerThanWhatItKeeps) {
  std::string big;
  for (int i = 0; i < 50000; ++i) big += i % 7 == 0 ? std::string("a") : S("あ");
  std::string other = big;
  other.replace(other.size() - 4, 2, S("い"));
  const std::size_t count = CharCount(big);
  for (std::size_t k : {count - 3, count - 2, std::size_t{1}, count / 2, count / 2 + 1, count - 1}) {
    const auto from = static_cast<long long>(k);
    EXPECT_EQ(CharMid(big, from, 2),
              big.substr(CharOffset(big, k - 1), CharOffset(big, k + 1) - CharOffset(big, k - 1)));
    EXPECT_EQ(CharMid(other, from, 2),
              other.substr(CharOffset(other, k - 1), CharOffset(other, k + 1) - CharOffset(other, k - 1)));
  }
}

TEST(SjisSearch, BytePosMatchesOnlyAtCharacterStarts) {
  EXPECT_EQ(BytePos(S("い"), S("あいう"), 1), 3u);
  EXPECT_EQ(BytePos("c", "abc", 1), 3u);
  EXPECT_EQ(BytePos("\\", S("表"), 1), 0u);
  EXPECT_EQ(BytePos("\\", S("ソ\\"), 1), 3u);
  EXPECT_EQ(BytePos("A", S("アA"), 1), 3u);
  EXPECT_EQ(BytePos("`", S("チ"), 1), 0u);
  EXPECT_EQ(BytePos("abcd", "abc", 1), 0u);
  EXPECT_EQ(BytePos("", "abc", 1), 0u);
  EXPECT_EQ(BytePos("b", "abab", 3), 4u);
  EXPECT_EQ(BytePos("b", "abab", 0), 2u);
  EXPECT_EQ(BytePos("b", "abab", 9), 0u);
  // A start inside a two-byte character moves to the next character start.
  EXPECT_EQ(BytePos(S("い"), S("あいい"), 2), 3u);
  // The existing boundary search keeps its behaviour for empty needles.
  EXPECT_EQ(FindAtBoundary("abc", "", 1), 1u);
  EXPECT_EQ(FindAtBoundary("abc", "", 4), std::string::npos);
}

TEST(SjisSearch, CountAndReplace) {
  EXPECT_EQ(CountOccurrences("aaaa", "aa"), 2u);
  EXPECT_EQ(CountOccurrences(S("表ソ\\"), "\\"), 1u);
  EXPECT_EQ(CountOccurrences(S("表\\ソ\\"), "\\"), 2u);
  EXPECT_EQ(CountOccurrences("abc", ""), 0u);
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAll(S("表ソ\\"), "\\", "/"), S("表ソ/"));
  EXPECT_EQ(ReplaceAll(S("アAア"), "A", "x"), S("アxア"));
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAll("", "a", "x"), "");
  EXPECT_EQ(ReplaceNth("a-b-c", "-", "+", 2), "a-b+c");
  EXPECT_EQ(ReplaceNth("a-b-c", "-", "+", 3), "a-b-c");
  EXPECT_EQ(ReplaceNth("a-b-c", "-", "+", 0), "a-b-c");
  EXPECT_EQ(ReplaceNth("aaaa", "aa", "x", 2), "aax");
  EXPECT_EQ(ReplaceNth(S("表\\"), "\\", "/", 1), S("表/"));
}

TEST(SjisCut, CutAtAndReadUntil) {
  CutPieces p = CutAt("=", "x=1=2");
  EXPECT_EQ(p.head, "x");
  EXPECT_EQ(p.rest, "1=2");
  p = CutAt("#", "x=1");
  EXPECT_EQ(p.head, "x=1");
  EXPECT_EQ(p.rest, "");
  p = CutAt("\\", S("表\\b"));
  EXPECT_EQ(p.head, S("表"));
  EXPECT_EQ(p.rest, "b");

  std::string text = "a,b,,c,";
  std::size_t cursor = 0;
  std::string pieces;
  while (cursor < text.size()) pieces += "[" + ReadUntil(",", text, cursor) + "]";
  EXPECT_EQ(pieces, "[a][b][][c]");
  cursor = 0;
  EXPECT_EQ(ReadUntil("", "abc", cursor), "abc");
  EXPECT_EQ(cursor, 3u);
}

TEST(SjisCut, ReadUntilEscaped) {
  std::size_t cursor = 0;
  std::string text = "a\\,b,c";
  EXPECT_EQ(ReadUntilEscaped(",", text, cursor, '\\'), "a\\,b");
  EXPECT_EQ(cursor, 5u);
  EXPECT_EQ(ReadUntilEscaped(",", text, cursor, '\\'), "c");
  EXPECT_EQ(cursor, text.size());
  // The 0x5C trail byte of 表 is no escape, and an escape that is the last
  // character is copied alone.
  std::string hyo = S("表,x\\");
  cursor = 0;
  EXPECT_EQ(ReadUntilEscaped(",", hyo, cursor, '\\'), S("表"));
  EXPECT_EQ(ReadUntilEscaped(",", hyo, cursor, '\\'), "x\\");
  // An escaped two-byte character is copied whole.
  std::string esc = S("\\あ,b");
  cursor = 0;
  EXPECT_EQ(ReadUntilEscaped(",", esc, cursor, '\\'), S("\\あ"));
}

}  // namespace
}  // namespace raku
