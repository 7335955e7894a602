#include "base/halfwidth.h"

#include <algorithm>
#include <iterator>

#include "base/sjis.h"

namespace raku {
namespace {

struct Replacement {
  unsigned code;  // Shift-JIS code, lead * 256 + trail
  const char* ascii;
};

// Symbols of the source table, sorted by code. The full-width letters and
// digits are contiguous ranges and handled apart.
constexpr Replacement kSymbols[] = {
    {0x8140, " "},   // 　 (ideographic space)
    {0x8141, ","},   // 、
    {0x8142, ";"},   // 。
    {0x8143, ","},   // ，
    {0x8144, "."},   // ．
    {0x8146, ":"},   // ：
    {0x8147, ";"},   // ；
    {0x8148, "?"},   // ？
    {0x8149, "!"},   // ！
    {0x814F, "^"},   // ＾
    {0x8151, "_"},   // ＿
    {0x815E, "/"},   // ／
    {0x8160, "~"},   // ～
    {0x8162, "|"},   // ｜
    {0x8165, "`"},   // ‘
    {0x8166, "'"},   // ’
    {0x8168, "\""},  // ”
    {0x8169, "("},   // （
    {0x816A, ")"},   // ）
    {0x816F, "{"},   // ｛
    {0x8170, "}"},   // ｝
    {0x8175, "\""},  // 「
    {0x8176, "\""},  // 」
    {0x8177, "`"},   // 『
    {0x8178, "`"},   // 』
    {0x817B, "+"},   // ＋
    {0x817C, "-"},   // －
    {0x817E, "*"},   // ×
    {0x8180, "/"},   // ÷
    {0x8181, "="},   // ＝
    {0x8182, "<>"},  // ≠
    {0x8183, "<"},   // ＜
    {0x8184, ">"},   // ＞
    {0x8185, "<="},  // ≦
    {0x8186, ">="},  // ≧
    {0x818F, "\\"},  // ￥
    {0x8190, "$"},   // ＄
    {0x8193, "%"},   // ％
    {0x8194, "#"},   // ＃
    {0x8195, "&"},   // ＆
    {0x8196, "*"},   // ＊
    {0x8197, "@"},   // ＠
    {0x81A6, "'"},   // ※
};

constexpr bool SortedByCode() {
  for (std::size_t i = 1; i < std::size(kSymbols); ++i)
    if (kSymbols[i - 1].code >= kSymbols[i].code) return false;
  return true;
}
static_assert(SortedByCode(), "kSymbols must be sorted by code");

// Every ASCII character as a NUL-terminated one-character string, so the
// letter and digit ranges need no table of their own.
struct OneCharStrings {
  char s[128][2];
  constexpr OneCharStrings() : s{} {
    for (int i = 0; i < 128; ++i) s[i][0] = static_cast<char>(i);
  }
};
constexpr OneCharStrings kOneChar;

const char* AsciiChar(unsigned c) { return kOneChar.s[c]; }

}  // namespace

const char* SourceCharReplacement(unsigned code) {
  // The half-width ｢ ｣ are single bytes; accepted here so callers that
  // pass a one-byte code get the same answer as ConvertSourceChars.
  if (code == 0xA2 || code == 0xA3) return "\"";
  if (code >= 0x824F && code <= 0x8258) return AsciiChar('0' + (code - 0x824F));  // ０-９
  if (code >= 0x8260 && code <= 0x8279) return AsciiChar('A' + (code - 0x8260));  // Ａ-Ｚ
  if (code >= 0x8281 && code <= 0x829A) return AsciiChar('a' + (code - 0x8281));  // ａ-ｚ
  auto it = std::lower_bound(std::begin(kSymbols), std::end(kSymbols), code,
                             [](const Replacement& r, unsigned c) { return r.code < c; });
  if (it != std::end(kSymbols) && it->code == code) return it->ascii;
  return nullptr;
}

std::string ConvertSourceChars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = CharLen(text, i);
    const char* repl = nullptr;
    if (len == 2) {
      repl = SourceCharReplacement(CharCode(text, i));
    } else {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == 0xA2 || c == 0xA3) repl = "\"";  // ｢ ｣
    }
    if (repl) out.append(repl);
    else out.append(text.substr(i, len));
    i += len;
  }
  return out;
}

}  // namespace raku
