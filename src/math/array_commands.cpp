// One-dimensional arrays: texts of lines (CR LF, a lone CR or a lone LF end a
// line when read; every line is followed by CR LF when written). Counting,
// sorting, reversing, shuffling, inserting and deleting lines, and the
// statistics of the values of the lines.
#include <algorithm>
#include <cmath>

#include "core/args.h"
#include "base/csvdb.h"
#include "base/encoding.h"
#include "base/halfwidth.h"
#include "base/numbers.h"
#include "core/raku.h"
#include "base/sjis.h"
#include "math/array_commands.h"
#include "math/arithmetic_commands.h"
#include "math/random.h"

namespace raku {

std::string JoinLines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const std::string& l : lines) size += l.size() + 2;
  std::string out;
  out.reserve(size);
  for (const std::string& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

namespace {

// One character of a text for ソート: a double-byte character by its code, an
// ASCII letter in lower case, any other byte by its value.
unsigned SortUnit(std::string_view s, std::size_t i, std::size_t len) {
  if (len == 2) return CharCode(s, i);
  unsigned char c = static_cast<unsigned char>(s[i]);
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

}  // namespace

bool SortLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    std::size_t la = CharLen(a, i), lb = CharLen(b, j);
    unsigned ca = SortUnit(a, i, la), cb = SortUnit(b, j, lb);
    if (ca != cb) return ca < cb;
    i += la;
    j += lb;
  }
  return i == a.size() && j < b.size();
}

namespace {

// A modified array goes into "それ" with the type "それ" already has. Before
// its first assignment "それ" carries its description, which ends in no type
// letter: then there is no type.
void SetArrayResult(TRakuBase& r, std::string text) {
  std::string type = r.ResultWord->Info;
  if (type.size() > 2) type = EndsWithChar(type, "e") ? "e" : EndsWithChar(type, "s") ? "s" : "";
  r.SetResult(std::move(text), type);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  SplitLines(text, lines);
  return lines;
}

// The largest array text a command builds (行挿入 far beyond the end).
constexpr std::size_t kMaxArrayBytes = std::size_t{256} << 20;

// ---- counting, ordering

void CmdCount(TRakuBase& r, Args& a) {
  TCsvDb table;
  table.LoadCsv(a.Text(0));
  std::int64_t rows = static_cast<std::int64_t>(table.RowCount());
  static const std::string& kFieldNames = Sj("表フィールド名");
  THashNode* header = r.Words.FindAny(kFieldNames, false);
  if (header && header->Kind == KindVariable && header->Value() == "1" && rows > 0) --rows;
  r.SetResultInt(rows);
}

void CmdSort(TRakuBase& r, Args& a) {
  std::vector<std::string> lines = Lines(a.Text(0));
  std::stable_sort(lines.begin(), lines.end(),
                   [](const std::string& x, const std::string& y) { return SortLess(x, y); });
  r.SetResult(JoinLines(lines), "s");
}

void CmdNumericSort(TRakuBase& r, Args& a) {
  std::vector<std::string> lines = Lines(a.Text(0));
  std::vector<std::pair<long double, std::size_t>> keys;
  keys.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) keys.emplace_back(ToNumber(lines[i]), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> sorted;
  sorted.reserve(lines.size());
  for (const auto& k : keys) sorted.push_back(std::move(lines[k.second]));
  r.SetResult(JoinLines(sorted), "s");
}

// The rows of a table in reverse order (a quoted cell may span lines).
void CmdReverse(TRakuBase& r, Args& a) {
  TCsvDb table;
  table.LoadCsv(a.Text(0));
  std::reverse(table.Rows.begin(), table.Rows.end());
  r.SetResult(table.ToCsv(), "s");
}

// count + 1 times, two lines drawn at random change places.
void CmdShuffle(TRakuBase& r, Args& a) {
  std::vector<std::string> lines = Lines(a.Text(0));
  if (!lines.empty()) {
    std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(lines.size(), 0xFFFFFFFFu));
    for (std::size_t k = 0; k <= lines.size(); ++k) {
      std::uint32_t i = RandomBelow(RandomSeed(r), n);
      std::uint32_t j = RandomBelow(RandomSeed(r), n);
      std::swap(lines[i], lines[j]);
    }
  }
  SetArrayResult(r, JoinLines(lines));
}

// ---- inserting and deleting lines

void CmdInsertLine(TRakuBase& r, Args& a) {
  std::vector<std::string> lines = Lines(a.Text(0));
  std::int32_t n = ArgInt32(a, 1);
  std::string line = a.Text(2);
  if (n < 0) return;
  std::size_t at = static_cast<std::size_t>(n);
  if (at < lines.size()) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    SetArrayResult(r, JoinLines(lines));
    return;
  }
  // Empty lines up to line n, which then holds the new text.
  std::string out = JoinLines(lines);
  std::size_t blanks = at - lines.size();
  if (blanks > (kMaxArrayBytes - std::min(kMaxArrayBytes, out.size() + line.size() + 2)) / 2)
    Fail(Msg::ArrayTooLarge);
  out.reserve(out.size() + blanks * 2 + line.size() + 2);
  for (std::size_t i = 0; i < blanks; ++i) out += "\r\n";
  out += line;
  out += "\r\n";
  SetArrayResult(r, std::move(out));
}

void CmdDeleteLine(TRakuBase& r, Args& a) {
  std::vector<std::string> lines = Lines(a.Text(0));
  std::int32_t n = ArgInt32(a, 1);
  if (n < 0 || static_cast<std::size_t>(n) >= lines.size()) return;
  lines.erase(lines.begin() + n);
  SetArrayResult(r, JoinLines(lines));
}

// ---- statistics

// The values of the lines: each line in half width and trimmed, empty lines
// dropped, no values at all read as the single value 0.
std::vector<double> Values(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  std::vector<double> values;
  values.reserve(lines.size());
  for (const std::string& line : lines) {
    std::string half = TrimBlankStr(ConvertSourceChars(line));
    if (!half.empty()) values.push_back(static_cast<double>(ToNumber(half)));
  }
  if (values.empty()) values.push_back(0);
  return values;
}

struct Sums {
  double count = 0, sum = 0, squares = 0;
};

Sums SumsOf(const std::vector<double>& values) {
  Sums s;
  for (double v : values) {
    s.count += 1;
    s.sum += v;
    s.squares += v * v;
  }
  return s;
}

// Σx² − (Σx)²/count; never below 0 (rounding of equal values can leave a
// tiny negative remainder).
double Deviation(const Sums& s) { return std::max(0.0, s.squares - s.sum * s.sum / s.count); }

void CmdSum(TRakuBase& r, Args& a) { SetRealResult(r, SumsOf(Values(a.Text(0))).sum); }

void CmdAverage(TRakuBase& r, Args& a) {
  Sums s = SumsOf(Values(a.Text(0)));
  SetRealResult(r, s.sum / s.count);
}

void CmdVariance(TRakuBase& r, Args& a) {
  Sums s = SumsOf(Values(a.Text(0)));
  SetRealResult(r, Deviation(s) / s.count);
}

void CmdStdDev(TRakuBase& r, Args& a) {
  Sums s = SumsOf(Values(a.Text(0)));
  if (s.count < 2) Fail(Msg::MathInvalidOperation);
  SetRealResult(r, std::sqrt(Deviation(s) / (s.count - 1)));
}

void CmdMax(TRakuBase& r, Args& a) {
  std::vector<double> v = Values(a.Text(0));
  SetRealResult(r, *std::max_element(v.begin(), v.end()));
}

void CmdMin(TRakuBase& r, Args& a) {
  std::vector<double> v = Values(a.Text(0));
  SetRealResult(r, *std::min_element(v.begin(), v.end()));
}

const CommandRow kCommands[] = {
    {"要素数", "?の", "配列の要素数(表の行数)を返す", CmdCount},
    {"ソート", "?を", "配列を文字列の昇順に並べ替える", CmdSort},
    {"数値ソート", "?を", "配列を数値の昇順に並べ替える", CmdNumericSort},
    {"逆にする", "?を", "配列の行を逆順にする", CmdReverse},
    {"配列シャッフル", "?を", "配列の行をランダムに並べ替える", CmdShuffle},
    {"行挿入", "?の,?行目へ,?を", "配列のn行目(0から)に行を挿入する", CmdInsertLine},
    {"行削除", "?の,?行目を", "配列のn行目(0から)を削除する", CmdDeleteLine},
    {"配列合計値", "?の", "配列の値の合計", CmdSum},
    {"SUM", "?", "配列の値の合計", CmdSum},
    {"配列平均値", "?の", "配列の値の平均", CmdAverage},
    {"AVERAGE", "?", "配列の値の平均", CmdAverage},
    {"配列分散値", "?の", "配列の値の分散", CmdVariance},
    {"VAR", "?", "配列の値の分散", CmdVariance},
    {"標準偏差値", "?の", "配列の値の標準偏差(標本)", CmdStdDev},
    {"STDEV", "?", "配列の値の標準偏差(標本)", CmdStdDev},
    {"配列最大値", "?の", "配列の値の最大値", CmdMax},
    {"配列最小値", "?の", "配列の値の最小値", CmdMin},
};

}  // namespace

const Family kArrayFamily = {"array", kCommands, {}};

}  // namespace raku
