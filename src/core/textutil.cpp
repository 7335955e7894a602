/*
 * Helpers for output text: cutting to a byte limit without splitting a double-byte character,
 * expanding tabs to column stops while turning every line break into CR LF, and reading the tab
 * width the script set.
 */
#include "core/textutil.h"

#include "base/encoding.h"
#include "base/numbers.h"
#include "core/raku.h"
#include "base/sjis.h"

namespace raku {

std::string CutBytes(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t i = 0;
  while (i < limit) {
    std::size_t len = CharLen(text, i);
    // A character that would cross the limit is left out whole: with limit 3 and a two-byte
    // character at offset 2, two bytes are returned.
    if (i + len > limit) break;
    i += len;
  }
  return std::string(text.substr(0, i));
}

std::string ExpandTabs(std::string_view text, int width) {
  if (width <= 0) width = 8;
  std::string out;
  out.reserve(text.size());
  int col = 0;
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    std::size_t len = CharLen(text, i);
    if (len == 2) {
      out.append(text.substr(i, 2));
      col += 2;
    } else if (c == '\t') {
      // Blanks up to the next stop: at column 5 with width 8, three blanks are added.
      int n = width - col % width;
      out.append(static_cast<std::size_t>(n), ' ');
      col += n;
    } else if (c == '\r' || c == '\n') {
      out += "\r\n";
      col = 0;
      // Any second break byte is taken into this break, so a pair becomes one CR LF.
      if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n')) ++i;
    } else {
      out.push_back(c);
      ++col;
    }
    i += len;
  }
  return out;
}

int TabWidth(TRakuBase& r) {
  static const std::string& kName = Sj("タブ文字の個数");
  THashNode* n = r.Words.FindAny(kName, false);
  if (!n) return 8;
  long long w = TruncInt(ToNumber(n->Value()));
  // Zero, negative, or 1000 and above fall back to 8.
  return w > 0 && w < 1000 ? static_cast<int>(w) : 8;
}

}  // namespace raku
