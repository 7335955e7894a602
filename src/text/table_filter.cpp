// 表条件抽出: the rows of a table that satisfy a condition on its fields,
// such as 「価格>=100 AND 名前="*りんご*"」.
#include <vector>

#include "core/args.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "core/raku.h"
#include "base/sjis.h"
#include "text/table_filter.h"
#include "text/width_case_kana.h"
#include "text/code_pages.h"
#include "text/base64_mime.h"
#include "text/table_common.h"

namespace raku {

namespace {

enum class Op { Eq, Ne, Gt, Ge, Lt, Le };

Op ParseOperator(std::string_view op) {
  if (op == "=" || op == "==") return Op::Eq;
  if (op == "<>" || op == "><") return Op::Ne;
  if (op == ">") return Op::Gt;
  if (op == ">=" || op == "=>") return Op::Ge;
  if (op == "<") return Op::Lt;
  if (op == "<=" || op == "=<") return Op::Le;
  Fail(Msg::TableOperatorError);
}

template <typename T>
bool Compare(const T& a, Op op, const T& b) {
  switch (op) {
    case Op::Eq: return a == b;
    case Op::Ne: return !(a == b);
    case Op::Gt: return b < a;
    case Op::Ge: return !(a < b);
    case Op::Lt: return a < b;
    case Op::Le: return !(b < a);
  }
  return false;
}

// The characters of a text, ASCII letters in upper case.
std::vector<std::string_view> UpperChars(std::string_view text, std::string& buffer) {
  buffer.assign(text);
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < buffer.size();) {
    std::size_t len = CharLen(buffer, i);
    if (len == 1 && buffer[i] >= 'a' && buffer[i] <= 'z') buffer[i] = static_cast<char>(buffer[i] - 'a' + 'A');
    out.push_back(std::string_view(buffer).substr(i, len));
    i += len;
  }
  return out;
}

// The filter's own pattern match: "*" any run, "?" one character (or none
// at the very end of the text), everything else itself; ASCII letters in
// either case. Worked out from the end of the pattern, one row per pattern
// character: ok[t] says whether the pattern from here matches the text from
// character t on.
bool LikeMatch(std::string_view pattern, std::string_view text) {
  std::string pb, tb;
  std::vector<std::string_view> p = UpperChars(pattern, pb);
  std::vector<std::string_view> t = UpperChars(text, tb);
  const std::size_t n = t.size();
  std::vector<char> next(n + 1, 0), cur(n + 1, 0);
  next[n] = 1;
  for (std::size_t pi = p.size(); pi-- > 0;) {
    if (p[pi] == "*") {
      cur[n] = next[n];
      for (std::size_t k = n; k-- > 0;) cur[k] = next[k] || cur[k + 1];
    } else if (p[pi] == "?") {
      for (std::size_t k = 0; k < n; ++k) cur[k] = next[k + 1];
      cur[n] = next[n];
    } else {
      for (std::size_t k = 0; k < n; ++k) cur[k] = p[pi] == t[k] && next[k + 1];
      cur[n] = 0;
    }
    next.swap(cur);
  }
  return next[0];
}

bool IsBlankByte(char c) { return c == ' ' || c == '\t'; }

// The position of the ")" that closes the "(" at `open`, or npos.
// Parentheses inside double or single quotes do not count.
std::size_t ClosingParen(std::string_view s, std::size_t open) {
  int depth = 0;
  char quote = 0;
  for (std::size_t i = open; i < s.size(); i += CharLen(s, i)) {
    char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

class Filter {
 public:
  explicit Filter(const TCsvDb& table) : t_(table) {}

  // One flag per row: whether the condition holds.
  std::vector<char> Evaluate(std::string_view cond, int depth) {
    if (depth > 1000) Fail(Msg::NestTooDeep);
    std::vector<char> result(t_.RowCount(), 0);
    auto orWith = [&](const std::vector<char>& v) {
      for (std::size_t i = 0; i < result.size(); ++i) result[i] = result[i] || v[i];
    };
    std::size_t i = 0;
    while (true) {
      while (i < cond.size() && IsBlankByte(cond[i])) ++i;
      if (i >= cond.size()) break;
      std::string_view rest = cond.substr(i);
      if (rest[0] == '(') {
        std::size_t close = ClosingParen(cond, i);
        if (close == std::string_view::npos) Fail(Msg::ParenNoEnd);
        orWith(Evaluate(cond.substr(i + 1, close - i - 1), depth + 1));
        i = close + 1;
        continue;
      }
      if (rest.starts_with("AND ") || rest.starts_with("and ")) {
        std::vector<char> right = Evaluate(rest.substr(4), depth + 1);
        for (std::size_t k = 0; k < result.size(); ++k) result[k] = result[k] && right[k];
        break;
      }
      if (rest.starts_with("OR ") || rest.starts_with("or ")) {
        orWith(Evaluate(rest.substr(3), depth + 1));
        break;
      }
      // field, operator, value
      std::size_t opAt = cond.find_first_of("<=>", i);
      if (opAt == std::string_view::npos) opAt = cond.size();
      std::string_view name = TrimBlank(cond.substr(i, opAt - i));
      std::size_t j = opAt;
      while (j < cond.size() && (cond[j] == '<' || cond[j] == '=' || cond[j] == '>')) ++j;
      std::string_view op = cond.substr(opAt, j - opAt);
      while (j < cond.size() && IsBlankByte(cond[j])) ++j;
      std::size_t end = j;
      while (end < cond.size() && !IsBlankByte(cond[end]) && cond[end] != '\r' && cond[end] != '\n')
        end += CharLen(cond, end);
      orWith(Simple(name, op, TrimBlank(cond.substr(j, end - j))));
      i = end;
    }
    return result;
  }

 private:
  std::vector<char> Simple(std::string_view name, std::string_view opText, std::string_view value) {
    Op op = ParseOperator(opText);
    // The condition was converted to half width; so is a field name for the
    // comparison, or katakana field names could never be found.
    std::size_t field = 0;
    const TCsvCells* head = t_.RowCount() > 0 ? &t_.Rows[0] : nullptr;
    while (head && field < head->size() && (*head)[field] != name && ToHalfWidth((*head)[field]) != name) ++field;
    if (!head || field >= head->size()) Fail(Msg::TableFieldMissing, {name});
    std::vector<char> out(t_.RowCount(), 0);
    out[0] = 1;
    const std::size_t rows = t_.RowCount();
    if (!value.empty() && (value[0] == '"' || value[0] == '`')) {
      std::string v(value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string_view());
      for (std::size_t r = 1; r < rows; ++r) {
        std::string cell = ToHalfWidth(t_.Cell(field, r));
        if (op == Op::Eq) out[r] = LikeMatch(v, cell);
        else if (op == Op::Ne) out[r] = !LikeMatch(v, cell);
        else out[r] = Compare(cell, op, v);
      }
    } else if (!value.empty() && value[0] == '#') {
      std::string_view d = value.substr(1);
      if (!d.empty() && d.back() == '#') d.remove_suffix(1);
      long double when = 0;
      if (!ParseDateTime(d, when)) return out;
      for (std::size_t r = 1; r < rows; ++r) {
        long double x = 0;
        out[r] = ParseDateTime(t_.Cell(field, r), x) && Compare(x, op, when);
      }
    } else {
      long double v = ToNumber(value);
      for (std::size_t r = 1; r < rows; ++r) {
        out[r] = !t_.Rows[r].empty() && Compare(ToNumber(t_.Cell(field, r)), op, v);
      }
    }
    return out;
  }

  const TCsvDb& t_;
};

void CmdFilter(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::string cond = ToHalfWidth(a.Text(1));
  for (char& c : cond) {
    if (c == ',') c = ' ';  // never the second byte of a character
  }
  cond = ReplaceAllText(cond, Sj("または "), "OR ");
  cond = ReplaceAllText(cond, Sj("かつ "), "AND ");
  TCsvDb out;
  try {
    TCsvDb table = LoadTable(text, true);
    if (TrimBlank(cond).empty()) {
      r.SetResult("", "s");
      return;
    }
    std::vector<char> keep = Filter(table).Evaluate(cond, 0);
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
      if (keep[row]) out.Rows.push_back(std::move(table.Rows[row]));
    }
  } catch (const EPlain& e) {
    FailText(RawText(Msg::TableParseError) + e.message);
  }
  r.SetResult(out.ToCsv(), "s");
}

const CommandRow kCommands[] = {
    {"表条件抽出", "?を,?で",
     "先頭行がフィールド名の表?から条件?(例:価格>=100 AND 名前=\"*りんご*\")を満たす行を取り出す", CmdFilter},
};

}  // namespace

const Family kTableFilterFamily = {"table filter", kCommands, {}};

}  // namespace raku
