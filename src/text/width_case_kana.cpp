// Width, letter-case and kana conversions of Shift-JIS text, from our own
// tables of code page 932: full-width ASCII forms, half-width katakana,
// Latin, Greek and Cyrillic letters, hiragana and katakana.
#include <array>
#include <unordered_map>

#include "core/args.h"
#include "core/raku.h"
#include "base/sjis.h"
#include "text/width_case_kana.h"
#include "text/code_pages.h"
#include "text/base64_mime.h"

namespace raku {

namespace {

void AppendCode(std::string& out, unsigned code) {
  out.push_back(static_cast<char>(code >> 8));
  out.push_back(static_cast<char>(code & 0xFF));
}

// ---- full-width ASCII

// The full-width form of each ASCII character 0x21-0x7E. The quotes take the
// JIS X 0208 forms ” ’ (there is no full-width " or ' in it) and the
// backslash becomes ￥.
constexpr std::array<unsigned, 94> kFullAscii = {
    0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169,  // ! " # $ % & ' (
    0x816A, 0x8196, 0x817B, 0x8143, 0x817C, 0x8144, 0x815E,          // ) * + , - . /
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257, 0x8258,  // 0-9
    0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197,  // : ; < = > ? @
    0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266, 0x8267, 0x8268, 0x8269, 0x826A, 0x826B,
    0x826C, 0x826D, 0x826E, 0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277,
    0x8278, 0x8279,                                  // A-Z
    0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x814D,  // [ \ ] ^ _ `
    0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287, 0x8288, 0x8289, 0x828A, 0x828B, 0x828C,
    0x828D, 0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293, 0x8294, 0x8295, 0x8296, 0x8297, 0x8298,
    0x8299, 0x829A,                  // a-z
    0x816F, 0x8162, 0x8170, 0x8160,  // { | } ~
};
constexpr unsigned kFullBlank = 0x8140;

// ---- half-width katakana

// The full-width form of each byte 0xA1-0xDF: ｡｢｣､･ｦｧ...ﾝﾞﾟ.
constexpr std::array<unsigned, 63> kFullKana = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342,  // ｡｢｣､･ｦｧｨ
    0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362, 0x815B,  // ｩｪｫｬｭｮｯｰ
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E,  // ｱｲｳｴｵｶｷｸ
    0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E,  // ｹｺｻｼｽｾｿﾀ
    0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C,  // ﾁﾂﾃﾄﾅﾆﾇﾈ
    0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E,  // ﾉﾊﾋﾌﾍﾎﾏﾐ
    0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A,  // ﾑﾒﾓﾔﾕﾖﾗﾘ
    0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,          // ﾙﾚﾛﾜﾝﾞﾟ
};
constexpr unsigned char kVoicedMark = 0xDE;      // ﾞ
constexpr unsigned char kSemiVoicedMark = 0xDF;  // ﾟ

bool IsHalfKana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }

// The full-width letter that half-width `c` followed by `mark` makes, or 0.
unsigned VoicedForm(unsigned char c, unsigned char mark) {
  if (mark == kVoicedMark) {
    if (c == 0xB3) return 0x8394;  // ｳﾞ -> ヴ
    if ((c >= 0xB6 && c <= 0xC4) || (c >= 0xCA && c <= 0xCE)) return kFullKana[c - 0xA1] + 1;  // ｶ-ﾄ, ﾊ-ﾎ
  } else if (mark == kSemiVoicedMark) {
    if (c >= 0xCA && c <= 0xCE) return kFullKana[c - 0xA1] + 2;  // ﾊﾟ -> パ
  }
  return 0;
}

// Full-width character -> its half-width text, for ToHalfWidth.
const std::unordered_map<unsigned, std::string>& HalfForms() {
  static const std::unordered_map<unsigned, std::string> forms = [] {
    std::unordered_map<unsigned, std::string> m;
    for (std::size_t k = 0; k < kFullAscii.size(); ++k) m[kFullAscii[k]] = std::string(1, static_cast<char>(0x21 + k));
    m[kFullBlank] = " ";
    m[0x815F] = "\\";  // ＼
    m[0x8165] = "`";   // ‘
    m[0xFA57] = "\"";  // ＂ (IBM extension and its NEC-selected twin)
    m[0xEEFC] = "\"";
    m[0xFA56] = "'";   // ＇
    m[0xEEFB] = "'";
    for (unsigned char c = 0xA1; c <= 0xDF; ++c) {
      m[kFullKana[c - 0xA1]] = std::string(1, static_cast<char>(c));
      for (unsigned char mark : {kVoicedMark, kSemiVoicedMark})
        if (unsigned v = VoicedForm(c, mark)) m[v] = std::string{static_cast<char>(c), static_cast<char>(mark)};
    }
    return m;
  }();
  return forms;
}

// The half-width form of a double-byte character in "英数半角変換"'s own set,
// or 0: ０-９, ａ-ｚ, Ａ-Ｚ and the symbols below.
char AlnumHalfForm(unsigned code) {
  if (code >= 0x824F && code <= 0x8258) return static_cast<char>('0' + (code - 0x824F));
  if (code >= 0x8260 && code <= 0x8279) return static_cast<char>('A' + (code - 0x8260));
  if (code >= 0x8281 && code <= 0x829A) return static_cast<char>('a' + (code - 0x8281));
  struct Pair {
    unsigned code;
    char ascii;
  };
  // ！”＃＄％＆’（）＝－￥［］｛｝＿／＞＜，．＠‘ and the full-width blank.
  static constexpr Pair kSymbols[] = {
      {0x8149, '!'}, {0x8168, '"'}, {0x8194, '#'}, {0x8190, '$'}, {0x8193, '%'}, {0x8195, '&'},
      {0x8166, '\''}, {0x8169, '('}, {0x816A, ')'}, {0x8181, '='}, {0x817C, '-'}, {0x818F, '\\'},
      {0x816D, '['}, {0x816E, ']'}, {0x816F, '{'}, {0x8170, '}'}, {0x8151, '_'}, {0x815E, '/'},
      {0x8184, '>'}, {0x8183, '<'}, {0x8143, ','}, {0x8144, '.'}, {0x8197, '@'}, {0x8165, '`'},
      {0x8140, ' '},
  };
  for (const Pair& p : kSymbols)
    if (p.code == code) return p.ascii;
  return 0;
}

// ---- letter case

// Cyrillic small letters are 0x8470-0x847E and 0x8480-0x8491 (0x7F is no
// trail byte); capitals 0x8440-0x8460 in the same order.
unsigned UpperOf(unsigned code) {
  if (code >= 0x8281 && code <= 0x829A) return code - 0x21;  // ａ-ｚ
  if (code >= 0x83BF && code <= 0x83D6) return code - 0x20;  // α-ω
  if (code >= 0x8470 && code <= 0x8491 && code != 0x847F) return 0x8440 + (code - 0x8470) - (code > 0x847F);
  return code;
}

unsigned LowerOf(unsigned code) {
  if (code >= 0x8260 && code <= 0x8279) return code + 0x21;  // Ａ-Ｚ
  if (code >= 0x839F && code <= 0x83B6) return code + 0x20;  // Α-Ω
  if (code >= 0x8440 && code <= 0x8460) {
    unsigned k = 0x8470 + (code - 0x8440);
    return k >= 0x847F ? k + 1 : k;
  }
  return code;
}

// ---- hiragana and katakana

// ぁ-ん are 0x829F-0x82F1; ァ-ン the same 83 letters at 0x8340-0x8393 less
// the gap at 0x837F.
unsigned KatakanaOf(unsigned code) {
  if (code >= 0x829F && code <= 0x82F1) {
    unsigned k = 0x8340 + (code - 0x829F);
    return k >= 0x837F ? k + 1 : k;
  }
  if (code == 0x8154 || code == 0x8155) return code - 2;  // ゝゞ -> ヽヾ
  return code;
}

unsigned HiraganaOf(unsigned code) {
  if (code >= 0x8340 && code <= 0x8393 && code != 0x837F) return 0x829F + (code - 0x8340) - (code > 0x837F);
  if (code == 0x8152 || code == 0x8153) return code + 2;  // ヽヾ -> ゝゞ
  return code;
}

// Maps every double-byte character through `map` and single bytes through
// `single` (which returns the byte itself to copy it).
template <typename DoubleMap, typename SingleMap>
std::string MapChars(std::string_view text, DoubleMap map, SingleMap single) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (CharLen(text, i) == 2) {
      AppendCode(out, map(CharCode(text, i)));
      i += 2;
    } else {
      out.push_back(single(static_cast<unsigned char>(text[i])));
      ++i;
    }
  }
  return out;
}

char SameByte(unsigned char c) { return static_cast<char>(c); }

// ---- commands

void CmdHalfWidth(TRakuBase& r, Args& a) { r.SetResult(ToHalfWidth(a.Text(0)), "s"); }
void CmdFullWidth(TRakuBase& r, Args& a) { r.SetResult(ToFullWidth(a.Text(0)), "s"); }
void CmdAlnumToHalf(TRakuBase& r, Args& a) { r.SetResult(AlnumToHalf(a.Text(0)), "s"); }
void CmdUpper(TRakuBase& r, Args& a) { r.SetResult(ToUpperCase(a.Text(0)), "s"); }
void CmdLower(TRakuBase& r, Args& a) { r.SetResult(ToLowerCase(a.Text(0)), "s"); }
void CmdHiragana(TRakuBase& r, Args& a) { r.SetResult(ToHiragana(a.Text(0)), "s"); }
void CmdKatakana(TRakuBase& r, Args& a) { r.SetResult(ToKatakana(a.Text(0)), "s"); }

}  // namespace

std::size_t AppendFullWidthKana(std::string_view text, std::size_t i, bool mergeMarks, std::string& out) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  if (mergeMarks && i + 1 < text.size()) {
    if (unsigned v = VoicedForm(c, static_cast<unsigned char>(text[i + 1]))) {
      AppendCode(out, v);
      return 2;
    }
  }
  AppendCode(out, kFullKana[c - 0xA1]);
  return 1;
}

std::string ToHalfWidth(std::string_view text) {
  const auto& forms = HalfForms();
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = CharLen(text, i);
    if (len == 2) {
      auto it = forms.find(CharCode(text, i));
      if (it != forms.end()) out += it->second;
      else out.append(text.substr(i, 2));
    } else {
      out.push_back(text[i]);
    }
    i += len;
  }
  return out;
}

std::string ToFullWidth(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = CharLen(text, i);
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (len == 2) {
      out.append(text.substr(i, 2));
    } else if (c == ' ') {
      AppendCode(out, kFullBlank);
    } else if (c >= 0x21 && c <= 0x7E) {
      AppendCode(out, kFullAscii[c - 0x21]);
    } else if (IsHalfKana(c)) {
      len = AppendFullWidthKana(text, i, true, out);
    } else {
      out.push_back(text[i]);
    }
    i += len;
  }
  return out;
}

std::string AlnumToHalf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = CharLen(text, i);
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (len == 2) {
      if (char h = AlnumHalfForm(CharCode(text, i))) out.push_back(h);
      else out.append(text.substr(i, 2));
    } else if (IsHalfKana(c)) {
      AppendFullWidthKana(text, i, false, out);
    } else {
      out.push_back(text[i]);
    }
    i += len;
  }
  return out;
}

std::string ToUpperCase(std::string_view text) {
  return MapChars(text, UpperOf, [](unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : static_cast<char>(c);
  });
}

std::string ToLowerCase(std::string_view text) {
  return MapChars(text, LowerOf, [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c);
  });
}

std::string ToHiragana(std::string_view text) { return MapChars(text, HiraganaOf, SameByte); }

std::string ToKatakana(std::string_view text) { return MapChars(text, KatakanaOf, SameByte); }

namespace {

const CommandRow kCommands[] = {
    {"半角変換", "?を", "全角文字を半角に変換する", CmdHalfWidth},
    {"全角変換", "?を", "半角文字を全角に変換する", CmdFullWidth},
    {"英数半角変換", "?を", "英数字と記号を半角に、半角カナを全角に変換する", CmdAlnumToHalf},
    {"大文字変換", "?を", "英字を大文字に変換する", CmdUpper},
    {"小文字変換", "?を", "英字を小文字に変換する", CmdLower},
    {"ひらがな変換", "?を", "カタカナをひらがなに変換する", CmdHiragana},
    {"カタカナ変換", "?を", "ひらがなをカタカナに変換する", CmdKatakana},
};

}  // namespace

const Family kWidthCaseKanaFamily = {"width_case_kana", kCommands, {}};

}  // namespace raku
