// Picking rows out of a table: 表ピックアップ, 表完全一致ピックアップ, the step
// search of 表検索 / 表曖昧検索 / 表検索次の値, and the variable 表フィールド名.
#include <optional>

#include "core/args.h"
#include "base/encoding.h"
#include "core/raku.h"
#include "base/sjis.h"
#include "text/table_search.h"
#include "text/table_common.h"
#include "text/wildcard.h"

namespace raku {

namespace {

// A cell test: a wildcard pattern when the key holds "*", "?" or "[",
// else a substring (or, when exact, the whole cell).
class CellTest {
 public:
  // The wildcard check runs once per command, so a pattern key is built a single time and then
  // reused for every cell.
  CellTest(const std::string& key, bool exact) : key_(key), exact_(exact) {
    if (HasWildcard(key, true)) pattern_.emplace(key, TWString::Source::Pattern);
  }
  // When the key holds a wildcard, the whole cell must match even in the loose pickup, so a key
  // like "*りんご*" is needed to find a part of the cell. Exact only decides between equality and
  // containment when there is no pattern.
  bool operator()(std::string_view cell) {
    if (pattern_) return pattern_->MatchesWhole(cell);
    return exact_ ? cell == key_ : ContainsText(cell, key_);
  }

 private:
  std::string key_;
  bool exact_;
  std::optional<TWString> pattern_;
};

// A negative column tests each raw line of the text as it stands. A column of 0 or more loads the
// table and tests one cell per data row. The header row is kept first when 表フィールド名 is on.
void PickUp(TRakuBase& r, Args& a, bool exact, const char* nameUtf8) {
  std::string text = a.Text(0);
  std::int64_t col = ColumnAsIntegerText(a.Text(1));
  std::string key = a.Text(2);
  const bool header = HeaderOn(r);
  if (col < 0) {
    // Exact pickup has no whole-row form. The error names the command, converted from UTF-8 to
    // Shift-JIS.
    if (exact) FailText(Text(Msg::BadArguments, {Utf8ToSjis(nameUtf8)}) + RawText(Msg::TableColumnNotNegative));
    // The raw lines of the text, kept as they are.
    std::vector<std::string> lines;
    SplitLines(text, lines);
    CellTest test(key, false);
    std::string out;
    for (std::size_t i = header ? 1 : 0; i < lines.size(); ++i) {
      if (test(lines[i])) out += lines[i] + "\r\n";
    }
    r.SetResult(std::move(out), "s");
    return;
  }
  // An empty key returns before SetResult, so それ keeps whatever it held.
  if (key.empty()) return;
  TCsvDb table = LoadTable(text, header);
  TCsvDb out;
  std::size_t first = table.FirstDataRow();
  if (first > 0 && table.RowCount() > 0) out.Rows.push_back(std::move(table.Rows[0]));
  CellTest test(key, exact);
  const auto c = static_cast<std::size_t>(col);
  for (std::size_t row = first; row < table.RowCount(); ++row) {
    TCsvCells& cells = table.Rows[row];
    // A row too short for the column is tested as an empty cell. Kept rows are moved out of the
    // loaded table.
    if (test(c < cells.size() ? std::string_view(cells[c]) : std::string_view())) out.Rows.push_back(std::move(cells));
  }
  r.SetResult(out.ToCsv(), "s");
}

void CmdPickUp(TRakuBase& r, Args& a) { PickUp(r, a, false, "表ピックアップ"); }
void CmdPickUpExact(TRakuBase& r, Args& a) { PickUp(r, a, true, "表完全一致ピックアップ"); }

// 表検索次の値: the next row at or after the stored position that matches.
void CmdFindNext(TRakuBase& r, Args&) {
  // -1 is set first, so an empty table and a search with no match both report -1.
  r.SetResultInt(-1);
  TFindCsv& f = FindState(r);
  const std::size_t rows = f.Table.RowCount();
  if (rows == 0) return;
  std::optional<TWString> pattern;
  // Unlike CellTest, only "*" or "?" turns the key into a pattern here, and exact searches never
  // use one.
  if (!f.Exact && f.Key.find_first_of("*?") != std::string::npos) pattern.emplace(f.Key, TWString::Source::Pattern);
  auto matches = [&](std::string_view subject) {
    if (f.Exact) return subject == f.Key;
    if (pattern) return pattern->MatchesWhole(subject);
    return ContainsText(subject, f.Key);
  };
  // The returned number counts from row 0 of the loaded table, header included. Example: with the
  // header on and a match in row 3, the result is 3 and NextRow becomes 4, so the next call
  // resumes after it.
  for (std::size_t row = f.NextRow; row < rows; ++row) {
    const TCsvCells& cells = f.Table.Rows[row];
    bool found = false;
    if (f.Col >= 0) {
      const auto c = static_cast<std::size_t>(f.Col);
      found = matches(c < cells.size() ? std::string_view(cells[c]) : std::string_view());
    } else if (f.Exact) {
      for (const std::string& cell : cells) {
        if (cell == f.Key) {
          found = true;
          break;
        }
      }
    } else {
      // In a loose search with no column, the whole row's text is matched as one subject.
      found = matches(TCsvDb::RowText(cells));
    }
    if (found) {
      f.NextRow = row + 1;
      r.SetResultInt(static_cast<std::int64_t>(row));
      return;
    }
  }
  // Once the search is used up, later calls start past the end and return -1 until a new search
  // starts.
  f.NextRow = rows;
}

void StartSearch(TRakuBase& r, Args& a, bool exact) {
  TFindCsv& f = FindState(r);
  f.Table = LoadTable(a.Text(0), HeaderOn(r));
  f.Col = ColumnAsIntegerText(a.Text(1));
  // Every negative column is stored as -1, the all-columns form.
  if (f.Col < 0) f.Col = -1;
  f.Key = a.Text(2);
  f.Exact = exact;
  // With the header on, the search never returns row 0.
  f.NextRow = f.Table.FirstDataRow();
  CmdFindNext(r, a);
}

void CmdFind(TRakuBase& r, Args& a) { StartSearch(r, a, true); }
void CmdFindLoose(TRakuBase& r, Args& a) { StartSearch(r, a, false); }
void CmdFindClear(TRakuBase& r, Args&) { FindState(r).Clear(); }

const CommandRow kCommands[] = {
    {"表ピックアップ", "?の,?列目から,?を",
     "表?の?列目(-1なら行全体)から?を含む行を取り出す。ワイルドカード可", CmdPickUp},
    {"表完全一致ピックアップ", "?の,?列目から,?を",
     "表?の?列目が?に完全に一致する行を取り出す。ワイルドカード可", CmdPickUpExact},
    {"表検索", "?の,?列目から,?を",
     "表?の?列目(-1なら全列)から?に完全に一致する行を探し、行番号を返す。なければ-1", CmdFind},
    {"表曖昧検索", "?の,?列目から,?を",
     "表?の?列目(-1なら行全体)から?を含む行を探し、行番号を返す。ワイルドカード可", CmdFindLoose},
    {"表検索次の値", "", "表検索の続きを探し、次の行番号を返す。なければ-1", CmdFindNext},
    {"表検索クリア", "", "表検索の状態を消す", CmdFindClear},
};

const VariableRow kVariables[] = {
    {"表フィールド名", "0", "オン(1)なら表の先頭行をフィールド名として扱うe", false, ResetFindState},
};

}  // namespace

const Family kTableSearchFamily = {"table search", kCommands, kVariables};

}  // namespace raku
