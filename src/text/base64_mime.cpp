// Base64, ISO-2022-JP MIME header words and the splitting of a mailbox text
// into messages.
#include <array>

#include "core/args.h"
#include "core/raku.h"
#include "base/sjis.h"
#include "text/base64_mime.h"
#include "text/width_case_kana.h"
#include "text/code_pages.h"

namespace raku {

namespace {

// A character's position in this alphabet is its 6-bit value, so encoding indexes it directly.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kWordStart = "=?ISO-2022-JP?B?";
constexpr std::string_view kWordEnd = "?=";

// The 6-bit value of each byte, or -1.
constexpr std::array<int, 256> kSextet = [] {
  std::array<int, 256> t{};
  // Every byte starts outside the alphabet; '=' stays -1 too, and the decoder handles it before
  // looking it up.
  for (int& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = i;
  return t;
}();

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Where `what` (ASCII, any letter case) begins at a character boundary at or
// after `from`, or npos.
std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from) {
  // Stepping by CharLen means a match never starts on a trail byte; the bound stops the comparison
  // from reading past the end.
  for (std::size_t i = from; i + what.size() <= text.size(); i += CharLen(text, i)) {
    std::size_t k = 0;
    while (k < what.size() && UpperAscii(text[i + k]) == UpperAscii(what[k])) ++k;
    if (k == what.size()) return i;
  }
  return std::string_view::npos;
}

// The length of the leading part of a decoded header that is text: two-byte
// characters, half-width katakana, TAB, CR, LF and printable ASCII.
std::size_t TextPrefixLength(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // A lead byte without a valid trail, including one at the very end, is neither printable nor
    // half-width kana, so the text is cut there.
    if (IsLeadByte(c) && i + 1 < s.size() && IsSjisTrailByte(static_cast<unsigned char>(s[i + 1]))) {
      i += 2;
    } else if (c == '\t' || c == '\r' || c == '\n' || (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF)) {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

// ---- commands

void CmdBase64Encode(TRakuBase& r, Args& a) { r.SetResult(Base64Encode(a.Text(0)), "s"); }

// Base64Decode leaves `out` empty on failure, so malformed input gives an empty result rather than
// an error.
void CmdBase64Decode(TRakuBase& r, Args& a) {
  std::string out;
  Base64Decode(a.Text(0), out);
  r.SetResult(std::move(out), "s");
}

void CmdMimeEncode(TRakuBase& r, Args& a) { r.SetResult(MimeHeaderEncode(a.Text(0)), "s"); }

// MimeHeaderDecode clears `out` first and returns before filling it on failure, so a malformed
// word gives an empty result.
void CmdMimeDecode(TRakuBase& r, Args& a) {
  std::string out;
  MimeHeaderDecode(a.Text(0), out);
  r.SetResult(std::move(out), "s");
}

void CmdTakeMbxMessage(TRakuBase& r, Args& a) {
  const std::string& name = a.Raw(0);
  THashNode* word = r.Words.FindAny(name, false);
  if (!word) Fail(Msg::ObjectNotFound, {name});
  std::string box = word->Value();
  // TakeMbxMessage shortens this copy; only the write-back below changes the variable.
  std::string message = TakeMbxMessage(box);
  // それ receives the message; a constant keeps its value.
  if (word != r.ResultWord && word->Kind == KindVariable && !word->Reserved) word->SetValue(std::move(box));
  r.SetResult(std::move(message), "s");
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // Every started group of three bytes yields four characters: 5 bytes reserve (5 + 2) / 3 * 4 =
  // 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
  }
  // One leftover byte gives two characters and "==", two give three characters and "=". For "M"
  // (0x4D), v is 0x4D0000: v >> 18 is 19 ('T'), (v >> 12) & 63 is 16 ('Q'), so "TQ==".
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool Base64Decode(std::string_view text, std::string& out) {
  out.clear();
  unsigned acc = 0;
  int bits = 0;
  std::size_t sextets = 0, fill = 0;
  // acc only ever needs its low 14 bits, since at most 6 bits wait after a byte is taken, so its
  // unsigned wrap-around is harmless.
  for (unsigned char c : text) {
    if (c == '\r' || c == '\n') continue;
    if (c == '=') {
      ++fill;
      continue;
    }
    int v = kSextet[c];
    // After a '=' only CR, LF or more '=' may follow.
    if (v < 0 || fill > 0) {  // outside the alphabet, or data after the fill
      out.clear();
      return false;
    }
    ++sextets;
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // A lone sextet holds no byte; a fill must complete the last quartet.
  bool bad = sextets % 4 == 1 || fill > 2 || (fill > 0 && (sextets + fill) % 4 != 0);
  // For example "TQ" decodes to "M", while "TQ=" fails because 2 sextets plus 1 fill is not a
  // multiple of four, and "T" fails as a lone sextet.
  if (bad) out.clear();
  return !bad;
}

std::string MimeHeaderEncode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    // A run is a maximal stretch of two-byte or of single-byte characters; half-width kana count
    // as single-byte and are copied unencoded. "aあい b" becomes "a", one word for "あい", then " b".
    bool twoByte = CharLen(text, i) == 2;
    while (i < text.size() && (CharLen(text, i) == 2) == twoByte) i += CharLen(text, i);
    std::string_view run = text.substr(start, i - start);
    if (twoByte) {
      out += kWordStart;
      out += Base64Encode(SjisToJis(run));
      out += kWordEnd;
    } else {
      out += run;
    }
  }
  return out;
}

bool MimeHeaderDecode(std::string_view text, std::string& out) {
  out.clear();
  std::string work(text);
  std::size_t pos = 0;
  // The start is matched ignoring case; a word with no "?=" runs to the end of the text.
  while ((pos = FindNoCase(work, kWordStart, pos)) != std::string::npos) {
    std::size_t from = pos + kWordStart.size();
    std::size_t end = FindAtBoundary(work, kWordEnd, from);
    std::size_t stop = end == std::string::npos ? work.size() : end;
    std::string decoded;
    if (!Base64Decode(std::string_view(work).substr(from, stop - from), decoded)) return false;
    // Returning to one-byte mode after each word keeps the text that follows from being read as
    // kanji pairs.
    decoded += "\x1B(J";
    work.replace(pos, (end == std::string::npos ? work.size() : end + kWordEnd.size()) - pos, decoded);
    // Scanning resumes after the replacement, so decoded bytes are never searched for another
    // word.
    pos += decoded.size();
  }
  // The whole text, decoded words and plain parts together, is converted from its detected
  // encoding.
  work = ConvertDetected(work, CodePage::Sjis);
  work.resize(TextPrefixLength(work));
  out = std::move(work);
  return true;
}

std::string TakeMbxMessage(std::string& box) {
  std::string message;
  std::size_t pos = 0;
  while (pos < box.size()) {
    // Lines end only at CR LF; each line is appended with CR LF even when the box ends without
    // one.
    std::size_t eol = box.find("\r\n", pos);
    std::size_t lineEnd = eol == std::string::npos ? box.size() : eol;
    std::string_view line = std::string_view(box).substr(pos, lineEnd - pos);
    message.append(line);
    message += "\r\n";
    pos = eol == std::string::npos ? box.size() : eol + 2;
    // For box "A\r\n.\r\nB" the message is "A\r\n.\r\n" and the box keeps "B".
    if (line == ".") {
      box.erase(0, pos);
      return message;
    }
  }
  // With no "." line the whole box is the message and the box becomes empty.
  box.clear();
  return message;
}

namespace {

const CommandRow kCommands[] = {
    {"BASE64エンコード", "?を", "BASE64形式にエンコードする", CmdBase64Encode},
    {"BASE64デコード", "?を", "BASE64形式をデコードする", CmdBase64Decode},
    {"メールヘッダエンコード", "?を", "全角文字をISO-2022-JPのMIMEヘッダ形式にする", CmdMimeEncode},
    {"メールヘッダデコード", "?を", "MIMEヘッダ形式を戻してSJISにする", CmdMimeDecode},
    {"MBXメッセージ取得", "?から", "変数のMBX形式の文字列から最初のメッセージを取り出す", CmdTakeMbxMessage},
};

}  // namespace

const Family kBase64MimeFamily = {"base64_mime", kCommands, {}};

}  // namespace raku
