#include "text/width_case_kana.h"
#include "text/code_pages.h"
#include "text/base64_mime.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "base/encoding.h"
#include "base/sjis.h"

namespace raku {
namespace {

std::string S(const char* utf8) { return Utf8ToSjis(utf8); }

std::string Code(unsigned code) {
  return code > 0xFF ? std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}
                     : std::string(1, static_cast<char>(code));
}

std::string Hex(std::string_view s) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

// Every valid two-byte code with a lead in [firstLead, lastLead].
std::vector<unsigned> CodesOfLeads(unsigned firstLead, unsigned lastLead) {
  std::vector<unsigned> out;
  for (unsigned lead = firstLead; lead <= lastLead; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
      if (trail != 0x7F && (lead < 0xA0 || lead >= 0xE0)) out.push_back(lead << 8 | trail);
  return out;
}

// Converts with iconv directly; false when iconv rejects the input.
bool Iconv(const char* to, const char* from, const std::string& in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string buf(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = buf.data();
  size_t dstLeft = buf.size();
  bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) &&
            iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  out.assign(buf.data(), dst - buf.data());
  return ok;
}

// ---- width

TEST(ConversionsWidth, AsciiBothWaysAgreesWithUnicodeFullWidthForms) {
  for (int c = 0x21; c <= 0x7E; ++c) {
    std::string ascii(1, static_cast<char>(c));
    std::string full = ToFullWidth(ascii);
    ASSERT_EQ(full.size(), 2u) << ascii;
    EXPECT_EQ(ToHalfWidth(full), ascii) << ascii;
    // U+FF01.. is the full-width form, except for the characters code page
    // 932 writes with JIS X 0208 forms of their own.
    std::string expected;
    if (c == '"') expected = "\xE2\x80\x9D";        // ”
    else if (c == '\'') expected = "\xE2\x80\x99";  // ’
    else if (c == '\\') expected = "\xEF\xBF\xA5";  // ￥
    else {
      unsigned u = 0xFF01 + (c - 0x21);
      expected = {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 63)),
                   static_cast<char>(0x80 | (u & 63))};
    }
    EXPECT_EQ(SjisToUtf8(full), expected) << ascii;
  }
  EXPECT_EQ(ToFullWidth(" "), S("　"));
  EXPECT_EQ(ToHalfWidth(S("　＼‘")), " \\`");
}

TEST(ConversionsWidth, HalfWidthKanaBothWays) {
  std::string half;
  for (int c = 0xA1; c <= 0xDF; ++c) half.push_back(static_cast<char>(c));
  const std::string full =
      S("。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜");
  EXPECT_EQ(ToFullWidth(half), full);
  EXPECT_EQ(ToHalfWidth(full), half);
  // Voicing marks merge into the letters that take them, and split again.
  const std::string voicedHalf = S("ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟｳﾞ");
  const std::string voicedFull = S("ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポヴ");
  EXPECT_EQ(ToFullWidth(voicedHalf), voicedFull);
  EXPECT_EQ(ToHalfWidth(voicedFull), voicedHalf);
  // A mark after a letter that does not take it stays a mark.
  EXPECT_EQ(ToFullWidth(S("ｱﾞﾏﾟﾞ")), S("ア゛マ゜゛"));
  // Katakana without a half-width form, hiragana and kanji stay.
  EXPECT_EQ(ToHalfWidth(S("ヮヰヱヵヶあ漢")), S("ヮヰヱヵヶあ漢"));
}

TEST(ConversionsWidth, AlnumToHalfUsesItsOwnSet) {
  EXPECT_EQ(AlnumToHalf(S("０１２３４５６７８９ａｂｃｘｙｚＡＢＣＸＹＺ！”＃＄％＆’（）＝－￥［］｛｝＿／＞＜，．＠‘　")),
            "0123456789abcxyzABCXYZ!\"#$%&'()=-\\[]{}_/><,.@` ");
  // Not in the set: ＾～｜＋＊：；？ stay full width.
  EXPECT_EQ(AlnumToHalf(S("＾～｜＋＊：；？")), S("＾～｜＋＊：；？"));
  EXPECT_EQ(AlnumToHalf(S("ＡＢＣｱｲｳ")), S("ABCアイウ"));
  EXPECT_EQ(AlnumToHalf(S("ｶﾞ")), S("カ゛"));  // one byte at a time
}

TEST(ConversionsWidth, TrailBytesAndLoneLeadByte) {
  // 表 and ソ end in 0x5C, ア in 'A' (0x41): none of them is touched as ASCII.
  EXPECT_EQ(ToFullWidth(S("表ソア")), S("表ソア"));
  EXPECT_EQ(ToHalfWidth(S("表ソア")), S("表ｿｱ"));
  EXPECT_EQ(ToLowerCase(S("ア")), S("ア"));
  EXPECT_EQ(ToUpperCase(S("チa")), S("チA"));  // チ ends in 0x60
  // A lead byte at the end is one single-byte character.
  EXPECT_EQ(ToFullWidth("a\x81"), S("ａ") + "\x81");
  EXPECT_EQ(ToHalfWidth(S("Ａ") + "\x81"), "A\x81");
  EXPECT_EQ(ToUpperCase("a\x81"), "A\x81");
  EXPECT_EQ(ToKatakana("\x82"), "\x82");
  EXPECT_EQ(AlnumToHalf("\xE0"), "\xE0");
  EXPECT_EQ(ToFullWidth(""), "");
}

// ---- case and kana

TEST(ConversionsCase, LettersOfEveryScriptBothWays) {
  const struct {
    const char* lower;
    const char* upper;
  } cases[] = {
      {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ", "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"},
      {"αβγδεζηθικλμνξοπρστυφχψω", "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"},
      {"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUpperCase(S(c.lower)), S(c.upper)) << c.lower;
    EXPECT_EQ(ToLowerCase(S(c.upper)), S(c.lower)) << c.upper;
    EXPECT_EQ(ToUpperCase(S(c.upper)), S(c.upper));
    EXPECT_EQ(ToLowerCase(S(c.lower)), S(c.lower));
  }
  EXPECT_EQ(ToUpperCase(S("あア1!表")), S("あア1!表"));
}

TEST(ConversionsKana, HiraganaAndKatakanaBothWays) {
  const std::string hira = S(
      "ぁあぃいぅうぇえぉおかがきぎくぐけげこごさざしじすずせぜそぞただちぢっつづてでとどなにぬねのはばぱひびぴふぶぷへべぺほぼぽ"
      "まみむめもゃやゅゆょよらりるれろゎわゐゑをんゝゞ");
  const std::string kata = S(
      "ァアィイゥウェエォオカガキギクグケゲコゴサザシジスズセゼソゾタダチヂッツヅテデトドナニヌネノハバパヒビピフブプヘベペホボポ"
      "マミムメモャヤュユョヨラリルレロヮワヰヱヲンヽヾ");
  EXPECT_EQ(ToKatakana(hira), kata);
  EXPECT_EQ(ToHiragana(kata), hira);
  // No hiragana for these in code page 932; half-width katakana and ー stay.
  EXPECT_EQ(ToHiragana(S("ヴヵヶｱー")), S("ヴヵヶｱー"));
  EXPECT_EQ(ToKatakana(S("漢字ABC")), S("漢字ABC"));
}

// ---- detection

TEST(ConversionsDetect, Codes) {
  const struct {
    std::string text;
    int code;
  } cases[] = {
      {"", kCodeAscii},
      {"plain text\r\n", kCodeAscii},
      {"a\x01", kCodeRaw},
      {"\xFF", kCodeRaw},
      {"x\x1B$BF|K\\\x1B(B", kCodeJis},
      {"x\x1B$@F|K\\\x1B(J", kCodeJisOld},
      {S("漢字"), kCodeSjis},
      {S("表"), kCodeSjis},
      {"\xB4\xC1\xBB\xFA", kCodeEuc},      // 漢字 in EUC-JP
      {"\xA4\xA2\xA4\xA4", kCodeEucOrSjis},  // あい in EUC-JP, or ､｢､､
      {"\xB1\xB2", kCodeEucOrSjis},          // ｱｲ
      {"\xB1" "A", kCodeSjis},               // half-width kana, then ASCII
      {"\x8E\xB1", kCodeEucOrSjis},          // EUC kana or ・ｱ
      {"\x8E\x40", kCodeSjis},
      {"\xE0\x40", kCodeSjis},
      {"\xE0\xFD", kCodeEuc},
      {"\xE0\xA1", kCodeEucOrSjis},
      {"\xF0\xA1", kCodeEuc},
      {"\xB1\xE0\xA1\x88\x9F", kCodeSjis},  // the word after ｱ decides
      {"\xB1\xE0\xA1\xFE", kCodeEuc},
      {"\xB1\xE0 \xE0\xFD", kCodeEuc},       // a blank ends that look, the scan goes on
  };
  for (const auto& c : cases) EXPECT_EQ(DetectCode(c.text), c.code) << Hex(c.text);
  // Only the first bytes are searched for binary data.
  std::string longText(5000, 'a');
  longText += '\x01';
  EXPECT_EQ(DetectCode(longText), kCodeAscii);
}

// ---- code pages

TEST(ConversionsCodePages, SjisEucMixedTextBothWays) {
  // ASCII, 表 and ソ (trail 0x5C), ア (trail 'A'), a half-width kana, NEC
  // row 13 (①), an IBM extension (ⅰ), a user-defined character.
  const std::string sjis = "A" + S("表ソア") + "\xB1" + "\x87\x40" + "\xFA\x40" + "\xF0\x40" + "\r\n";
  const std::string euc = std::string("A\xC9\xBD\xA5\xBD\xA5\xA2\x8E\xB1\xAD\xA1\x8F\xF3\xF3\xF5\xA1\r\n");
  EXPECT_EQ(Hex(SjisToEuc(sjis)), Hex(euc));
  EXPECT_EQ(Hex(EucToSjis(euc)), Hex(sjis));
  EXPECT_EQ(SjisToEuc(""), "");
}

TEST(ConversionsCodePages, UnconvertibleBytesBecomeQuestionMarks) {
  EXPECT_EQ(SjisToEuc("a\x85\x40" "b"), "a?b");  // unassigned code
  EXPECT_EQ(SjisToEuc("a\x81"), "a?");           // lead byte at the end
  EXPECT_EQ(SjisToEuc("\x81\n" "b"), "?\nb");    // a stray lead does not take the line break
  EXPECT_EQ(EucToSjis("\xA4" "A"), "?A");
  EXPECT_EQ(EucToSjis("x\xA4"), "x?");
  EXPECT_EQ(SjisToJis("\x81\n"), "?\n");
  EXPECT_EQ(SjisToJis("a\x81"), "a?");
  EXPECT_EQ(SjisToJis("\xF0\x40"), "?");  // user-defined: no JIS form
  EXPECT_EQ(SjisToJis(S("漢") + "\x80"), "\x1B$B4A\x1B(J?");
}

TEST(ConversionsCodePages, SjisToJisRunsAndKana) {
  EXPECT_EQ(SjisToJis("A" + S("表ソ") + "\r\n" + S("ｶﾞﾊﾟ") + "b"),
            "A\x1B$BI=%=\x1B(J\r\n\x1B$B%,%Q\x1B(Jb");
  EXPECT_EQ(SjisToJis(S("日本")), "\x1B$BF|K\\\x1B(J");
  EXPECT_EQ(SjisToJis(""), "");
  EXPECT_EQ(JisToSjis("A\x1B$BI=%=\x1B(J\r\n\x1B$B%,%Q\x1B(Jb"), "A" + S("表ソ") + "\r\n" + S("ガパ") + "b");
}

TEST(ConversionsCodePages, JisReaderEscapes) {
  EXPECT_EQ(JisToSjis("\x1B$@F|K\\\x1B(B!"), S("日本") + "!");  // older kanji escape, ASCII escape
  EXPECT_EQ(JisToSjis("\x1B(I\x31\x32\x1B(Bx"), "\xB1\xB2x");     // JIS X 0201 katakana
  EXPECT_EQ(JisToSjis("\x1B$(Q4A\x1B(B"), S("漢"));              // four-byte designation
  EXPECT_EQ(JisToSjis("\x1B$(D0!\x1B(B."), "?.");                // JIS X 0212: no form here
  EXPECT_EQ(JisToSjis("\x1B$B4"), "?");                          // half a pair at the end
  EXPECT_EQ(JisToSjis("\x1B$B4A\r\n4A"), S("漢") + "\r\n" + S("漢"));
  EXPECT_EQ(JisToSjis("\x1B"), "\x1B");
}

TEST(ConversionsCodePages, JisArithmeticCoversEveryRow) {
  // Rows 1-94 (leads 0x81-0x9F, 0xE0-0xEF) go to JIS and back unchanged,
  // and agree with iconv's ISO-2022-JP wherever that knows the character.
  int compared = 0;
  for (unsigned code : CodesOfLeads(0x81, 0xEF)) {
    std::string c = Code(code);
    std::string jis = SjisToJis(c);
    ASSERT_EQ(jis.size(), 8u) << std::hex << code;
    EXPECT_EQ(JisToSjis(jis), c) << std::hex << code;
    // (Only where iconv comes back to the same code: code page 932 folds
    // some NEC characters onto their row-2 twins.)
    std::string ref, refBack;
    if (Iconv("ISO-2022-JP", "CP932", c, ref) && Iconv("CP932", "ISO-2022-JP", ref, refBack) && refBack == c) {
      EXPECT_EQ(ref.substr(3, 2), jis.substr(3, 2)) << std::hex << code;
      ++compared;
    }
  }
  EXPECT_GT(compared, 6800);
}

TEST(ConversionsCodePages, IbmExtensionsTravelAsTheirTwins) {
  for (unsigned code : CodesOfLeads(0xFA, 0xFC)) {
    if (code > 0xFC4B) break;
    std::string c = Code(code);
    std::string back = JisToSjis(SjisToJis(c));
    ASSERT_EQ(back.size(), 2u) << std::hex << code;
    EXPECT_NE(back, c);
    EXPECT_EQ(SjisToUtf8(back), SjisToUtf8(c)) << std::hex << code;
  }
}

TEST(ConversionsCodePages, EucAndJisThroughEachOther) {
  const std::string sjis = "Mail: " + S("漢字とカナ、表ソ①") + "\r\n" + S("ｱｲｳ");
  const std::string euc = SjisToEuc(sjis);
  const std::string jis = SjisToJis(sjis);
  EXPECT_EQ(EucToJis(euc), jis);
  EXPECT_EQ(JisToEuc(jis), SjisToEuc(S("Mail: 漢字とカナ、表ソ①\r\nアイウ")));
  EXPECT_EQ(ConvertCodePage(euc, CodePage::Euc, CodePage::Sjis), sjis);
  EXPECT_EQ(ConvertCodePage(sjis, CodePage::Sjis, CodePage::Sjis), sjis);
}

TEST(ConversionsCodePages, ConvertDetected) {
  const std::string sjis = S("漢字のテキスト");
  const std::string euc = SjisToEuc(sjis);
  const std::string jis = SjisToJis(sjis);
  EXPECT_EQ(ConvertDetected(sjis, CodePage::Euc), euc);
  EXPECT_EQ(ConvertDetected(sjis, CodePage::Jis), jis);
  EXPECT_EQ(ConvertDetected(euc, CodePage::Sjis), sjis);
  EXPECT_EQ(ConvertDetected(euc, CodePage::Jis), jis);
  EXPECT_EQ(ConvertDetected(jis, CodePage::Sjis), sjis);
  EXPECT_EQ(ConvertDetected(jis, CodePage::Euc), euc);
  // Already there, ASCII, binary, undecided: unchanged.
  EXPECT_EQ(ConvertDetected(sjis, CodePage::Sjis), sjis);
  EXPECT_EQ(ConvertDetected(euc, CodePage::Euc), euc);
  EXPECT_EQ(ConvertDetected("abc", CodePage::Euc), "abc");
  EXPECT_EQ(ConvertDetected(S("漢") + '\x02', CodePage::Euc), S("漢") + '\x02');
  EXPECT_EQ(ConvertDetected("\xA4\xA2", CodePage::Sjis), "\xA4\xA2");
  // The older kanji escape is rewritten when JIS is asked for.
  EXPECT_EQ(ConvertDetected("\x1B$@F|K\\\x1B(B", CodePage::Jis), "\x1B$BF|K\\\x1B(J");
}

TEST(ConversionsCodePages, Utf8Edges) {
  const std::string sjis = "A" + S("表ソ①ｱ");
  EXPECT_EQ(SjisToUtf8(sjis), "A表ソ①ｱ");
  EXPECT_EQ(Utf8ToSjis(SjisToUtf8(sjis)), sjis);
  EXPECT_TRUE(IsWellFormedUtf8(""));
  EXPECT_TRUE(IsWellFormedUtf8("abc"));
  EXPECT_TRUE(IsWellFormedUtf8("表"));
  EXPECT_FALSE(IsWellFormedUtf8("\xE8\xA1"));
  EXPECT_FALSE(IsWellFormedUtf8("\xC0\xAF"));  // overlong
  // A broken sequence is replaced without taking the bytes after it.
  EXPECT_EQ(Utf8ToSjis("\xE3" "AB"), "?AB");
  EXPECT_EQ(SjisToUtf8("\x81\n"), "\xEF\xBF\xBD\n");
  EXPECT_EQ(Utf8ToSjis("\xF0\x9F\x98\x80!"), "?!");  // no CP932 form
}

// ---- Base64, MIME, mailbox

TEST(ConversionsBase64, Vectors) {
  const struct {
    const char* plain;
    const char* coded;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.plain), c.coded);
    std::string out;
    EXPECT_TRUE(Base64Decode(c.coded, out));
    EXPECT_EQ(out, c.plain);
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string out;
  EXPECT_TRUE(Base64Decode(Base64Encode(all), out));
  EXPECT_EQ(out, all);
}

TEST(ConversionsBase64, DecodeSkipsLineBreaksAndRejectsTheRest) {
  std::string out;
  EXPECT_TRUE(Base64Decode("YW\r\nJj\r\n", out));
  EXPECT_EQ(out, "abc");
  EXPECT_TRUE(Base64Decode("Zm8", out));  // fill left off
  EXPECT_EQ(out, "fo");
  for (const char* bad : {"YW Jj", "YWJj!", "Z", "Zg=", "Zg===", "Zg==Zg==", "=Zg="}) {
    out = "x";
    EXPECT_FALSE(Base64Decode(bad, out)) << bad;
    EXPECT_EQ(out, "") << bad;
  }
}

TEST(ConversionsMime, EncodeAndDecode) {
  EXPECT_EQ(MimeHeaderEncode(S("Subject: テスト")), "Subject: =?ISO-2022-JP?B?GyRCJUYlOSVIGyhK?=");
  // Every double-byte run is a word of its own; half-width kana are not encoded.
  std::string two = MimeHeaderEncode(S("漢a字ｱ"));
  EXPECT_EQ(two, "=?ISO-2022-JP?B?GyRCNEEbKEo=?=a=?ISO-2022-JP?B?GyRCO3obKEo=?=\xB1");
  std::string out;
  EXPECT_TRUE(MimeHeaderDecode(two, out));
  EXPECT_EQ(out, S("漢a字ｱ"));
  EXPECT_TRUE(MimeHeaderDecode("Re: =?iso-2022-jp?b?GyRCJUYlOSVIGyhK?= ok", out));
  EXPECT_EQ(out, S("Re: テスト ok"));
  EXPECT_TRUE(MimeHeaderDecode(S("平文の件名"), out));
  EXPECT_EQ(out, S("平文の件名"));
  EXPECT_TRUE(MimeHeaderDecode("=?ISO-2022-JP?B?GyRCJUYlOSVIGyhK", out));  // no closing ?=
  EXPECT_EQ(out, S("テスト"));
  EXPECT_TRUE(MimeHeaderDecode("abc\x7F" "def", out));  // cut at a byte that is no text
  EXPECT_EQ(out, "abc");
  EXPECT_TRUE(MimeHeaderDecode("=?UTF-8?B?44OG?=", out));  // other charsets stay
  EXPECT_EQ(out, "=?UTF-8?B?44OG?=");
  out = "x";
  EXPECT_FALSE(MimeHeaderDecode("=?ISO-2022-JP?B?!!?=", out));
  EXPECT_EQ(out, "");
  EXPECT_EQ(MimeHeaderEncode(""), "");
  EXPECT_EQ(MimeHeaderEncode("a\x81"), "a\x81");  // a lone lead byte is a single byte
}

TEST(ConversionsMbx, TakesOneMessageAtATime) {
  std::string box = "From: a\r\nbody\r\n.\r\nFrom: b\r\n..x\r\n.\r\ntail";
  EXPECT_EQ(TakeMbxMessage(box), "From: a\r\nbody\r\n.\r\n");
  EXPECT_EQ(box, "From: b\r\n..x\r\n.\r\ntail");
  EXPECT_EQ(TakeMbxMessage(box), "From: b\r\n..x\r\n.\r\n");
  EXPECT_EQ(box, "tail");
  EXPECT_EQ(TakeMbxMessage(box), "tail\r\n");
  EXPECT_EQ(box, "");
  EXPECT_EQ(TakeMbxMessage(box), "");
  box = "a\r\n. \r\nb\n.\nc";  // neither ". " nor a LF-only line ends a message
  EXPECT_EQ(TakeMbxMessage(box), "a\r\n. \r\nb\n.\nc\r\n");
  EXPECT_EQ(box, "");
}

}  // namespace
}  // namespace raku
