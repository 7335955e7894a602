/*
 * Turns a coordinate argument into numbers. ReadCoordinates chooses the text to read: the
 * argument's value, or else its raw source. CoordinatesOfText strips back quotes and one enclosing
 * pair of parentheses, cuts the rest at top-level commas through SplitTopLevel and computes each
 * piece with r.EvalValue. ReadRect and ReadPoint then shape that list into four ints or two,
 * failing on too many values.
 */
#include "gui/coordinates.h"

#include <string>
#include <string_view>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"

namespace raku {

namespace {

// The pieces of `text` between its commas outside brackets and quotes.
std::vector<std::string> SplitTopLevel(std::string_view text) {
  // The Shift-JIS 「」 and 『』 brackets; commas between them do not split.
  const std::string& open = Sj("「");
  const std::string& close = Sj("」");
  const std::string& openRaw = Sj("『");
  const std::string& closeRaw = Sj("』");
  // Starts with one empty piece, so an empty text yields one empty piece and "1,,2" yields three.
  std::vector<std::string> pieces(1);
  int depth = 0;
  char quote = 0;
  int bracket = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = CharLen(text, i);
    std::string_view c = text.substr(i, len);
    if (quote) {
      // Inside a quote, only the same mark ends it, so a comma inside "a,b" stays in the piece.
      if (c.size() == 1 && c[0] == quote) quote = 0;
    } else if (bracket) {
      // Both bracket kinds share one count, so 「 can be closed by 』.
      if (c == close || c == closeRaw) --bracket;
      if (c == open || c == openRaw) ++bracket;
    } else if (c == "\"" || c == "`") {
      quote = c[0];
    } else if (c == open || c == openRaw) {
      ++bracket;
    } else if (c == "(") {
      ++depth;
    } else if (c == ")") {
      --depth;
    } else if (c == "," && depth == 0) {
      pieces.emplace_back();
      i += len;
      continue;
    }
    pieces.back().append(c);
    i += len;
  }
  return pieces;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// True when the whole text is one pair of parentheses (not "(1)+(2)").
bool WhollyParenthesised(std::string_view s) {
  if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
  int depth = 0;
  // Steps by whole characters, so the second byte of a two-byte character is never taken for a
  // parenthesis.
  for (std::size_t i = 0; i < s.size(); i += CharLen(s, i)) {
    if (s[i] == '(') ++depth;
    // For "(1)+(2)" the depth falls to 0 at the first ")" with text after it, so the answer is
    // false.
    if (s[i] == ')' && --depth == 0 && i + 1 < s.size()) return false;
  }
  return true;
}

}  // namespace

std::vector<std::int64_t> ReadCoordinates(TRakuBase& r, Args& a, std::size_t i) {
  std::string text;
  const std::string& raw = a.Raw(i);
  THashNode* word = a.RawIsLiteral(i) ? nullptr : r.Words.FindAny(raw, false);
  // A literal, or a name of a variable or dictionary, is read through its value; anything else,
  // such as "(10,20)" written in place, is read as source, and its pieces are computed later.
  if (a.RawIsLiteral(i) || (word && (word->Kind == KindVariable || word->Kind == KindDictionary)))
    text = a.Text(i);
  else
    text = raw;
  return CoordinatesOfText(r, text);
}

std::vector<std::int64_t> CoordinatesOfText(TRakuBase& r, std::string_view text) {
  std::string_view inside = Trim(text);
  if (inside.size() >= 2 && inside.front() == '`' && inside.back() == '`')
    inside = Trim(inside.substr(1, inside.size() - 2));
  if (WhollyParenthesised(inside)) inside = inside.substr(1, inside.size() - 2);
  std::vector<std::int64_t> values;
  // A blank inside gives an empty list: ReadPoint refuses it, and a rectangle becomes all zeros.
  if (Trim(inside).empty()) return values;
  // "`(10, 20)`" becomes "10, 20", then the pieces "10" and " 20", then 10 and 20.
  for (const std::string& piece : SplitTopLevel(inside)) values.push_back(TruncInt(ToNumber(r.EvalValue(piece))));
  return values;
}

std::array<int, 4> ReadRect(TRakuBase& r, Args& a, std::size_t i) { return RectOfCoordinates(ReadCoordinates(r, a, i)); }

std::array<int, 4> RectOfCoordinates(const std::vector<std::int64_t>& v) {
  if (v.size() > 4) {
    std::string shown;
    // The failure message lists every value, e.g. "1,2,3,4,5".
    for (std::size_t k = 0; k < v.size(); ++k) shown += (k ? "," : "") + std::to_string(v[k]);
    Fail(Msg::RectTooMany, {shown});
  }
  std::array<int, 4> out = {0, 0, 0, 0};
  for (std::size_t k = 0; k < v.size(); ++k) out[k] = static_cast<int>(v[k]);
  return out;
}

void ReadPoint(TRakuBase& r, Args& a, std::size_t i, int& x, int& y) {
  std::vector<std::int64_t> v = ReadCoordinates(r, a, i);
  if (v.size() != 2) Fail(Msg::BadCoordinate);
  x = static_cast<int>(v[0]);
  y = static_cast<int>(v[1]);
}

}  // namespace raku
