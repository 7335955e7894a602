/*
 * Implements the character-aware search, suffix test, trimming and line splitting declared in
 * core/sjis.h; each walks the text with CharLen from its start, so a trail byte is never taken for
 * the start of a match.
 */
#include "core/sjis.h"

namespace raku {

std::size_t FindAtBoundary(std::string_view text, std::string_view what, std::size_t from) {
  if (what.empty()) return from <= text.size() ? from : std::string_view::npos;
  std::size_t i = 0;
  while (i < from && i < text.size()) i += CharLen(text, i);
  for (; i + what.size() <= text.size(); i += CharLen(text, i)) {
    if (text.compare(i, what.size(), what) == 0) return i;
  }
  return std::string_view::npos;
}

bool EndsWithChar(std::string_view text, std::string_view suffix) {
  if (suffix.size() > text.size()) return false;
  std::size_t start = text.size() - suffix.size();
  if (text.compare(start, suffix.size(), suffix) != 0) return false;
  std::size_t i = 0;
  while (i < start) i += CharLen(text, i);
  return i == start;
}

std::string_view TrimBlank(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

std::string TrimBlankStr(std::string_view s) { return std::string(TrimBlank(s)); }

void SplitLines(std::string_view text, std::vector<std::string>& out) {
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      out.emplace_back(text.substr(start, i - start));
      // CR LF is one break, while CR CR or LF CR give an empty line between.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // Text after the last break becomes the final line.
  if (start < text.size()) out.emplace_back(text.substr(start));
}

}  // namespace raku
