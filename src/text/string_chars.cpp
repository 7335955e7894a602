// Character-class tests on the first character of a text, and character
// codes in both directions (a two-byte character's code is lead * 256 + trail).
#include "core/args.h"
#include "base/encoding.h"
#include "core/raku.h"
#include "base/sjis.h"
#include "text/string_chars.h"
#include "text/string_args.h"

namespace raku {

namespace {

// The first character's code: lead * 256 + trail, or the byte itself (a
// lone lead byte at the end is a one-byte character); -1 for "".
long FirstCode(std::string_view s) {
  if (s.empty()) return -1;
  return CharLen(s, 0) == 2 ? static_cast<long>(CharCode(s, 0)) : static_cast<unsigned char>(s[0]);
}

// The first character in half width is within [lo, hi]; `wideLo` is the
// full-width form of `lo` (the full-width forms run in the same order).
bool FirstInRange(std::string_view s, char lo, char hi, long wideLo) {
  long code = FirstCode(s);
  if (code >= lo && code <= hi) return true;
  return code >= wideLo && code <= wideLo + (hi - lo);
}

// The first two bytes, as a 16-bit code, lie in [lo, hi].
bool FirstTwoBytesIn(std::string_view s, unsigned lo, unsigned hi) {
  if (s.size() < 2) return false;
  unsigned code = CharCode(s, 0);
  return code >= lo && code <= hi;
}

void CmdIsUpper(TRakuBase& r, Args& a) { r.SetResultInt(FirstInRange(a.Text(0), 'A', 'Z', 0x8260) ? 1 : 0); }

void CmdIsDigit(TRakuBase& r, Args& a) { r.SetResultInt(FirstInRange(a.Text(0), '0', '9', 0x824F) ? 1 : 0); }

// A digit first, then only digits, signs, points and exponent letters.
void CmdIsNumeral(TRakuBase& r, Args& a) {
  std::string s = a.Text(0);
  bool ok = !s.empty() && s[0] >= '0' && s[0] <= '9';
  for (std::size_t i = 1; ok && i < s.size(); ++i) {
    char c = s[i];
    ok = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
  }
  r.SetResultInt(ok ? 1 : 0);
}

void CmdIsWide(TRakuBase& r, Args& a) {
  std::string s = a.Text(0);
  r.SetResultInt(!s.empty() && CharLen(s, 0) == 2 ? 1 : 0);
}

void CmdIsHiragana(TRakuBase& r, Args& a) { r.SetResultInt(FirstTwoBytesIn(a.TextRef(0), 0x82A0, 0x833E) ? 1 : 0); }

void CmdIsKatakana(TRakuBase& r, Args& a) { r.SetResultInt(FirstTwoBytesIn(a.TextRef(0), 0x8340, 0x839D) ? 1 : 0); }

void KeyCode(TRakuBase& r, Args& a, const char* command) {
  long code = FirstCode(a.TextRef(0));
  if (code < 0) Fail(Msg::BadArguments, {Sj(command)});
  r.SetResultInt(code);
}

void CmdKeyCode(TRakuBase& r, Args& a) { KeyCode(r, a, "キーコード"); }
void CmdAsc(TRakuBase& r, Args& a) { KeyCode(r, a, "ASC"); }

void CodeChar(TRakuBase& r, Args& a, const char* command) {
  std::string shown = a.Text(0);
  std::int64_t code = IntOfText(shown, -1);
  if (code < 0) Fail(Msg::BadArguments, {Sj(command)});
  if (code > 0xFFFF) Fail(Msg::StrOutOfRange, {shown});
  std::string out;
  if (code > 0xFF) out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
  r.SetResult(std::move(out), "s");
}

void CmdChar(TRakuBase& r, Args& a) { CodeChar(r, a, "文字"); }
void CmdChr(TRakuBase& r, Args& a) { CodeChar(r, a, "CHR"); }

const CommandRow kCommands[] = {
    {"大文字か", "?が", "先頭の文字が英大文字(全角を含む)なら1を返す", CmdIsUpper},
    {"数字か", "?が", "先頭の文字が数字(全角を含む)なら1を返す", CmdIsDigit},
    {"数列か", "?が", "文字列が数値の並びなら1を返す", CmdIsNumeral},
    {"全角か", "?が", "先頭の文字が全角なら1を返す", CmdIsWide},
    {"ひらがなか", "?が", "先頭の文字がひらがななら1を返す", CmdIsHiragana},
    {"カタカナか", "?が", "先頭の文字がカタカナなら1を返す", CmdIsKatakana},
    {"キーコード", "?の", "先頭の文字の文字コードを返す", CmdKeyCode},
    {"ASC", "?", "先頭の文字の文字コードを返す", CmdAsc},
    {"文字", "?の", "文字コードの表す文字を返す", CmdChar},
    {"CHR", "?", "文字コードの表す文字を返す", CmdChr},
};

}  // namespace

const Family kStringCharFamily = {"strings.chars", kCommands, {}};

}  // namespace raku
