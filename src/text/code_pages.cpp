// Code-page conversions of Japanese text: Shift_JIS, EUC-JP and JIS
// (ISO-2022-JP) with detection of the source encoding, and Shift_JIS to and
// from UTF-8. EUC-JP and UTF-8 go through iconv (core/encoding.h); JIS is the
// JIS X 0208 row/cell arithmetic on Shift_JIS, written here.
#include <algorithm>

#include "core/args.h"
#include "base/encoding.h"
#include "core/raku.h"
#include "base/sjis.h"
#include "text/code_pages.h"
#include "text/width_case_kana.h"
#include "text/base64_mime.h"

namespace raku {

namespace {

constexpr char kEsc = 0x1B;
constexpr const char* kJisKanjiIn = "\x1B$B";
constexpr const char* kJisRomanIn = "\x1B(J";

// How many leading bytes the binary-data test looks at.
constexpr std::size_t kRawLookAhead = 4096;

bool In(int c, int lo, int hi) { return c >= lo && c <= hi; }

// A Shift_JIS code as its index among the 188 trail bytes of each lead from
// `firstLead`, and back.
unsigned CellIndex(unsigned code, unsigned firstLead) {
  unsigned trail = code & 0xFF;
  return ((code >> 8) - firstLead) * 188 + (trail - 0x40) - (trail > 0x7F ? 1 : 0);
}
unsigned CodeAtIndex(unsigned firstLead, unsigned index) {
  unsigned t = index % 188;
  return ((firstLead + index / 188) << 8) | (0x40 + t + (t >= 0x3F ? 1 : 0));
}

// The IBM extensions (0xFA40-0xFC4B) lie outside the 94 rows of JIS X 0208;
// each has a twin inside them (NEC row 13, the NEC-selected rows 89-92 or
// row 2) that stands for it in JIS.
unsigned TwinInJisRows(unsigned code) {
  if (code < 0xFA40 || code > 0xFC4B) return code;
  unsigned k = CellIndex(code, 0xFA);
  if (k < 10) return 0xEEEF + k;         // ⅰ-ⅹ
  if (k < 20) return 0x8754 + (k - 10);  // Ⅰ-Ⅹ
  switch (k) {
    case 20: return 0x81CA;  // ￢
    case 21: return 0xEEFA;  // ￤
    case 22: return 0xEEFB;  // ＇
    case 23: return 0xEEFC;  // ＂
    case 24: return 0x878A;  // ㈱
    case 25: return 0x8782;  // №
    case 26: return 0x8784;  // ℡
    case 27: return 0x81E6;  // ∵
    default: return CodeAtIndex(0xED, k - 28);  // the 360 kanji, same order
  }
}

// Shift_JIS rows 1-94 (leads 0x81-0x9F, 0xE0-0xEF) to a JIS X 0208 pair.
bool SjisToJisPair(unsigned code, unsigned char& j1, unsigned char& j2) {
  unsigned s1 = code >> 8, s2 = code & 0xFF;
  if (!(In(s1, 0x81, 0x9F) || In(s1, 0xE0, 0xEF)) || !IsSjisTrailByte(static_cast<unsigned char>(s2))) return false;
  s1 = (s1 - (s1 <= 0x9F ? 0x70 : 0xB0)) << 1;
  if (s2 < 0x9F) {
    s1 -= 1;
    s2 -= s2 >= 0x80 ? 0x20 : 0x1F;
  } else {
    s2 -= 0x7E;
  }
  j1 = static_cast<unsigned char>(s1);
  j2 = static_cast<unsigned char>(s2);
  return true;
}

void AppendJisPairAsSjis(std::string& out, unsigned j1, unsigned j2) {
  unsigned s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  unsigned s2 = j2 + ((j1 & 1) ? (j2 < 0x60 ? 0x1F : 0x20) : 0x7E);
  out.push_back(static_cast<char>(s1));
  out.push_back(static_cast<char>(s2));
}

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// "EUC" and "JIS" (in upper case); any other name is Shift_JIS.
CodePage CodePageOfName(const std::string& upperName) {
  if (upperName == "EUC") return CodePage::Euc;
  if (upperName == "JIS") return CodePage::Jis;
  return CodePage::Sjis;
}

// ---- commands

void ConvertToDetected(TRakuBase& r, Args& a, CodePage target) {
  std::string text = a.Text(0);
  r.SetResult(text.empty() ? std::string() : ConvertDetected(text, target), "s");
}

void CmdToEuc(TRakuBase& r, Args& a) { ConvertToDetected(r, a, CodePage::Euc); }
void CmdToJis(TRakuBase& r, Args& a) { ConvertToDetected(r, a, CodePage::Jis); }
void CmdToSjis(TRakuBase& r, Args& a) { ConvertToDetected(r, a, CodePage::Sjis); }

void CmdConvertCode(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::string from = UpperAscii(a.Text(1));
  std::string to = UpperAscii(a.Text(2));
  if (from == to) {
    r.SetResult(std::move(text), "s");
    return;
  }
  r.SetResult(ConvertCodePage(text, CodePageOfName(from), CodePageOfName(to)), "s");
}

void CmdSjisToUtf8(TRakuBase& r, Args& a) { r.SetResult(SjisToUtf8(a.Text(0)), "s"); }

void CmdUtf8ToSjis(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  if (!IsWellFormedUtf8(text)) Fail(Msg::Utf8ConversionFailed);
  r.SetResult(Utf8ToSjis(text), "s");
}

}  // namespace

int DetectCode(std::string_view text) {
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < std::min(n, kRawLookAhead); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 8 || c == 255) return kCodeRaw;
  }
  auto at = [&](std::size_t k) { return k < n ? static_cast<int>(static_cast<unsigned char>(text[k])) : -1; };
  int code = kCodeAscii;
  std::size_t i = 0;
  while ((code == kCodeAscii || code == kCodeEucOrSjis) && i < n) {
    int c = at(i++);
    if (c == kEsc) {
      if (at(i) == '$' && at(i + 1) == 'B') code = kCodeJis;
      else if (at(i) == '$' && at(i + 1) == '@') code = kCodeJisOld;
    } else if (In(c, 0x81, 0x8D) || In(c, 0x8F, 0x9F)) {
      code = kCodeSjis;
    } else if (c == 0x8E) {
      int d = at(i++);
      if (In(d, 0x40, 0x7E) || In(d, 0x80, 0xA0) || In(d, 0xE0, 0xFC)) code = kCodeSjis;
      else if (In(d, 0xA1, 0xDF)) code = kCodeEucOrSjis;
    } else if (In(c, 0xA1, 0xDF)) {
      int d = at(i++);
      if (In(d, 0xF0, 0xFE)) {
        code = kCodeEuc;
      } else if (In(d, 0xA1, 0xDF)) {
        code = kCodeEucOrSjis;
      } else if (In(d, 0xE0, 0xEF)) {
        // A half-width kana and a Shift_JIS lead, or an EUC pair: later
        // bytes of the word tell.
        code = kCodeEucOrSjis;
        while (d >= 0x40 && code == kCodeEucOrSjis) {
          if (In(d, 0x81, 0x8D) || In(d, 0x8F, 0x9C)) code = kCodeSjis;
          else if (In(d, 0xFD, 0xFE)) code = kCodeEuc;
          d = at(i++);
        }
      } else if (d < 0xA0) {
        code = kCodeSjis;
      }
    } else if (In(c, 0xF0, 0xFE)) {
      code = kCodeEuc;
    } else if (In(c, 0xE0, 0xEF)) {
      int d = at(i++);
      if (In(d, 0x40, 0x7E) || In(d, 0x80, 0xA0)) code = kCodeSjis;
      else if (In(d, 0xFD, 0xFE)) code = kCodeEuc;
      else if (In(d, 0xA1, 0xFC)) code = kCodeEucOrSjis;
    }
  }
  return code;
}

std::string SjisToEuc(std::string_view sjis) { return SjisToEucJp(sjis); }

std::string EucToSjis(std::string_view euc) { return EucJpToSjis(euc); }

std::string SjisToJis(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() + 16);
  bool kanji = false;
  auto putPair = [&](unsigned char j1, unsigned char j2) {
    if (!kanji) out += kJisKanjiIn;
    kanji = true;
    out.push_back(static_cast<char>(j1));
    out.push_back(static_cast<char>(j2));
  };
  auto putByte = [&](char c) {
    if (kanji) out += kJisRomanIn;
    kanji = false;
    out.push_back(c);
  };
  unsigned char j1 = 0, j2 = 0;
  for (std::size_t i = 0; i < sjis.size();) {
    unsigned char c = static_cast<unsigned char>(sjis[i]);
    if (In(c, 0xA1, 0xDF)) {
      // Half-width katakana have no place in JIS: their full-width forms,
      // with a voicing mark merged.
      std::string full;
      i += AppendFullWidthKana(sjis, i, true, full);
      if (SjisToJisPair(CharCode(full, 0), j1, j2)) putPair(j1, j2);
      else putByte('?');
    } else if (CharLen(sjis, i) == 2 && IsSjisTrailByte(static_cast<unsigned char>(sjis[i + 1]))) {
      if (SjisToJisPair(TwinInJisRows(CharCode(sjis, i)), j1, j2)) putPair(j1, j2);
      else putByte('?');  // user-defined characters and unassigned leads
      i += 2;
    } else {
      // ASCII, or a byte that starts no character (it alone is replaced, so
      // a line break after a stray lead byte survives).
      putByte(c < 0x80 ? static_cast<char>(c) : '?');
      ++i;
    }
  }
  if (kanji) out += kJisRomanIn;
  return out;
}

std::string JisToSjis(std::string_view jis) {
  enum class Mode { OneByte, Kana, Kanji, OtherTwoByte } mode = Mode::OneByte;
  std::string out;
  out.reserve(jis.size());
  const std::size_t n = jis.size();
  for (std::size_t i = 0; i < n;) {
    unsigned char c = static_cast<unsigned char>(jis[i]);
    if (c == kEsc && i + 2 < n && jis[i + 1] == '$') {
      // ESC $ B, ESC $ @ (and ESC $ A...): two-byte; ESC $ ( F: the set F.
      if (jis[i + 2] == '(' && i + 3 < n) {
        mode = jis[i + 3] == 'D' ? Mode::OtherTwoByte : Mode::Kanji;  // JIS X 0212 has no CP932 form here
        i += 4;
      } else {
        mode = Mode::Kanji;
        i += 3;
      }
      continue;
    }
    if (c == kEsc && i + 2 < n && jis[i + 1] == '(') {
      mode = jis[i + 2] == 'I' ? Mode::Kana : Mode::OneByte;
      i += 3;
      continue;
    }
    bool twoByte = mode == Mode::Kanji || mode == Mode::OtherTwoByte;
    if (twoByte && In(c, 0x21, 0x7E)) {
      if (i + 1 < n && In(static_cast<unsigned char>(jis[i + 1]), 0x21, 0x7E)) {
        if (mode == Mode::Kanji) AppendJisPairAsSjis(out, c, static_cast<unsigned char>(jis[i + 1]));
        else out.push_back('?');
        i += 2;
      } else {
        out.push_back('?');  // half a pair
        ++i;
      }
      continue;
    }
    if (mode == Mode::Kana && In(c, 0x21, 0x5F)) out.push_back(static_cast<char>(c + 0x80));
    else if (c < 0x80 || In(c, 0xA1, 0xDF)) out.push_back(static_cast<char>(c));  // 8-bit kana kept
    else out.push_back('?');
    ++i;
  }
  return out;
}

std::string EucToJis(std::string_view euc) { return SjisToJis(EucToSjis(euc)); }

std::string JisToEuc(std::string_view jis) { return SjisToEuc(JisToSjis(jis)); }

std::string ConvertCodePage(std::string_view text, CodePage from, CodePage to) {
  if (from == to) return std::string(text);
  switch (from) {
    case CodePage::Sjis:
      return to == CodePage::Euc ? SjisToEuc(text) : SjisToJis(text);
    case CodePage::Euc:
      return to == CodePage::Sjis ? EucToSjis(text) : EucToJis(text);
    case CodePage::Jis:
      return to == CodePage::Sjis ? JisToSjis(text) : JisToEuc(text);
  }
  return std::string(text);
}

std::string ConvertDetected(std::string_view text, CodePage target) {
  int code = DetectCode(text);
  switch (code) {
    case kCodeJis:
      return target == CodePage::Jis ? std::string(text) : ConvertCodePage(text, CodePage::Jis, target);
    case kCodeJisOld:
      // Rewritten with the current kanji escape even when JIS is wanted.
      return target == CodePage::Jis ? SjisToJis(JisToSjis(text)) : ConvertCodePage(text, CodePage::Jis, target);
    case kCodeEuc:
      return ConvertCodePage(text, CodePage::Euc, target);
    case kCodeSjis:
      return ConvertCodePage(text, CodePage::Sjis, target);
    default:  // ASCII, raw data, undecided
      return std::string(text);
  }
}

namespace {

const CommandRow kCommands[] = {
    {"文字コードをEUCに変換", "?の", "文字コードを判別してEUCに変換する", CmdToEuc},
    {"文字コードをJISに変換", "?の", "文字コードを判別してJISに変換する", CmdToJis},
    {"文字コードをSJISに変換", "?の", "文字コードを判別してSJISに変換する", CmdToSjis},
    {"文字コード変換", "?の,?から,?へ", "文字コードをAからBに変換する(EUC/JIS/SJIS)", CmdConvertCode},
    {"SJISからUTF8に変換", "?を", "SJISの文字列をUTF-8に変換する", CmdSjisToUtf8},
    {"UTF8からSJISに変換", "?を", "UTF-8の文字列をSJISに変換する", CmdUtf8ToSjis},
};

}  // namespace

const Family kCodePagesFamily = {"code_pages", kCommands, {}};

}  // namespace raku
