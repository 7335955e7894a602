// Reshaping tables: inserting, deleting, copying, pasting and moving
// columns, removing duplicate rows, joining two tables by key, transposing,
// and replacing text in one column.
#include <unordered_map>
#include <unordered_set>

#include "core/args.h"
#include "base/encoding.h"
#include "core/raku.h"
#include "base/sjis.h"
#include "text/table_reshape.h"
#include "text/table_common.h"

namespace raku {

namespace {

// These commands replace the text of それ and leave its type as it was.
void SetResultText(TRakuBase& r, std::string text) { r.ResultWord->SetValue(std::move(text)); }

// Inserts `cell` at `col`, padding a shorter row up to `col` first.
void InsertCell(TCsvCells& row, std::size_t col, std::string cell) {
  if (row.size() < col) row.resize(col);
  row.insert(row.begin() + static_cast<std::ptrdiff_t>(col), std::move(cell));
}

// The cells the table has after every row is given at least `width` cells,
// plus `extra` cells in each row.
std::uint64_t CellsWhenPadded(const TCsvDb& t, std::uint64_t width, std::uint64_t extra) {
  std::uint64_t n = 0;
  for (const TCsvCells& row : t.Rows) n += std::max<std::uint64_t>(row.size(), width) + extra;
  return n;
}

void CmdInsertColumn(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::int64_t col = ColumnAsNumber(a.Text(1));
  if (col < 0) return;
  TCsvDb t = LoadTable(text, false);
  CheckGrowth(CellsWhenPadded(t, static_cast<std::uint64_t>(col), 1), CellCount(t), "表列挿入");
  for (TCsvCells& row : t.Rows) InsertCell(row, static_cast<std::size_t>(col), "");
  SetResultText(r, t.ToCsv());
}

void CmdDeleteColumn(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::int64_t col = ColumnAsNumber(a.Text(1));
  if (col < 0) return;
  TCsvDb t = LoadTable(text, false);
  const auto c = static_cast<std::size_t>(col);
  for (TCsvCells& row : t.Rows) {
    if (c < row.size()) row.erase(row.begin() + static_cast<std::ptrdiff_t>(c));
  }
  SetResultText(r, t.ToCsv());
}

void CmdCopyColumn(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::int64_t col = ColumnAsNumber(a.Text(1));
  if (col < 0) return;
  TCsvDb t = LoadTable(text, false);
  std::string out;
  for (std::size_t row = 0; row < t.RowCount(); ++row) out += t.Cell(static_cast<std::size_t>(col), row) + "\r\n";
  SetResultText(r, std::move(out));
}

void CmdPasteColumn(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::int64_t col = ColumnAsNumber(a.Text(1));
  std::string column = a.Text(2);
  if (col < 0) return;
  TCsvDb t = LoadTable(text, false);
  std::vector<std::string> lines;
  SplitLines(column, lines);
  CheckGrowth(CellsWhenPadded(t, static_cast<std::uint64_t>(col), 1), CellCount(t) + lines.size(), "表列貼付け");
  for (std::size_t row = 0; row < t.RowCount(); ++row) {
    InsertCell(t.Rows[row], static_cast<std::size_t>(col), row < lines.size() ? std::move(lines[row]) : "");
  }
  SetResultText(r, t.ToCsv());
}

void CmdRemoveDuplicates(TRakuBase& r, Args& a) {
  TCsvDb t = LoadTable(a.Text(0), false);
  std::int64_t col = ColumnAsNumber(a.Text(1));
  std::unordered_set<std::string> seen;
  std::vector<TCsvCells> kept;
  for (TCsvCells& row : t.Rows) {
    std::string key = col < 0 ? TCsvDb::RowText(row)
                              : (static_cast<std::size_t>(col) < row.size() ? row[static_cast<std::size_t>(col)] : "");
    if (seen.insert(std::move(key)).second) kept.push_back(std::move(row));
  }
  t.Rows = std::move(kept);
  SetResultText(r, t.ToCsv());
}

// 表キー合成: the non-key cells of the first matching data row of the second
// table are appended to each row of the first.
void CmdJoin(TRakuBase& r, Args& a) {
  const bool header = HeaderOn(r);
  TCsvDb t1 = LoadTable(a.Text(0), header);
  std::int64_t k1 = ColumnAsNumber(a.Text(1));
  TCsvDb t2 = LoadTable(a.Text(2), header);
  std::int64_t k2 = ColumnAsNumber(a.Text(3));
  if (k1 < 0 || k2 < 0) Fail(Msg::BadArguments, {Sj("表キー合成")});
  const auto c1 = static_cast<std::size_t>(k1);
  const auto c2 = static_cast<std::size_t>(k2);
  const std::size_t w = t1.ColCount();
  // The cells of a row of the second table other than its key.
  auto others = [&](const TCsvCells& row) {
    TCsvCells out;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c != c2) out.push_back(row[c]);
    }
    return out;
  };
  std::unordered_map<std::string, std::size_t> firstByKey;
  for (std::size_t row = t2.FirstDataRow(); row < t2.RowCount(); ++row) firstByKey.emplace(t2.Cell(c2, row), row);
  // Every joined row is padded to w and grows by the other cells.
  std::uint64_t cells = CellCount(t1);
  std::vector<std::size_t> match(t1.RowCount(), t2.RowCount());
  for (std::size_t row = t1.FirstDataRow(); row < t1.RowCount(); ++row) {
    auto it = firstByKey.find(t1.Cell(c1, row));
    if (it == firstByKey.end()) continue;
    match[row] = it->second;
    cells += w + t2.Rows[it->second].size();
  }
  CheckGrowth(cells, CellCount(t1) + CellCount(t2), "表キー合成");
  auto append = [&](std::size_t row, const TCsvCells& add) {
    for (std::size_t j = 0; j < add.size(); ++j) t1.SetCell(w + j, row, add[j]);
  };
  if (header && t1.RowCount() > 0 && t2.RowCount() > 0) append(0, others(t2.Rows[0]));
  for (std::size_t row = t1.FirstDataRow(); row < t1.RowCount(); ++row) {
    if (match[row] < t2.RowCount()) append(row, others(t2.Rows[match[row]]));
  }
  r.SetResult(t1.ToCsv(), "s");
}

void CmdTranspose(TRakuBase& r, Args& a) {
  TCsvDb t = LoadTable(a.Text(0), false);
  // Row c of the result reaches as far as the last row that has a cell c.
  std::vector<std::size_t> lastRow(t.ColCount(), 0);
  for (std::size_t row = 0; row < t.RowCount(); ++row) {
    for (std::size_t c = 0; c < t.Rows[row].size(); ++c) lastRow[c] = row;
  }
  std::uint64_t cells = 0;
  for (std::size_t last : lastRow) cells += last + 1;
  CheckGrowth(cells, CellCount(t), "表行列交換");
  TCsvDb out;
  out.Rows.resize(t.ColCount());
  for (std::size_t row = 0; row < t.RowCount(); ++row) {
    for (std::size_t c = 0; c < t.Rows[row].size(); ++c) out.SetCell(row, c, std::move(t.Rows[row][c]));
  }
  out.TrimEmptyRows();
  r.SetResult(out.ToCsv(), "s");
}

void CmdReplaceInColumn(TRakuBase& r, Args& a) {
  TCsvDb t = LoadTable(a.Text(0), false);
  std::int64_t col = ColumnAsNumber(a.Text(1));
  std::string find = a.Text(2);
  std::string repl = a.Text(3);
  if (col >= 0) {
    const auto c = static_cast<std::size_t>(col);
    for (TCsvCells& row : t.Rows) {
      if (c < row.size()) row[c] = ReplaceAllText(row[c], find, repl);
    }
  }
  r.SetResult(t.ToCsv(), "s");
}

// 表列移動: the cell at `from` moves to `to` in every row; the cells between
// shift by one. Rows too short for either index are padded first.
void CmdMoveColumn(TRakuBase& r, Args& a) {
  TCsvDb t = LoadTable(a.Text(0), false);
  std::int64_t from = ColumnAsNumber(a.Text(1));
  std::int64_t to = ColumnAsNumber(a.Text(2));
  if (from < 0 || to < 0) Fail(Msg::BadArguments, {Sj("表列移動")});
  const auto f = static_cast<std::size_t>(from);
  const auto d = static_cast<std::size_t>(to);
  const std::size_t width = std::max(f, d) + 1;
  CheckGrowth(CellsWhenPadded(t, width, 0), CellCount(t), "表列移動");
  for (TCsvCells& row : t.Rows) {
    if (row.size() < width) row.resize(width);
    std::string cell = std::move(row[f]);
    row.erase(row.begin() + static_cast<std::ptrdiff_t>(f));
    row.insert(row.begin() + static_cast<std::ptrdiff_t>(d), std::move(cell));
  }
  r.SetResult(t.ToCsv(), "s");
}

const CommandRow kCommands[] = {
    {"表列挿入", "?の,?列目へ", "表?の?列目に空の列を挿入する", CmdInsertColumn},
    {"表列削除", "?の,?列目を", "表?の?列目を削除する", CmdDeleteColumn},
    {"表列コピー", "?の,?列目を", "表?の?列目を取り出す(一行に一つ)", CmdCopyColumn},
    {"表列貼付け", "?の,?列目に,?を", "表?の?列目に?の各行を列として挿入する", CmdPasteColumn},
    {"表重複項目削除", "?の,?列目をキーに", "表?の?列目(負なら行全体)が重複する行を削除する", CmdRemoveDuplicates},
    {"表キー合成", "?の,?列目と,?の,?列目で", "表?の?列目をキーに、表?の?列目が同じ行の列を付け加える", CmdJoin},
    {"表行列交換", "?の", "表?の行と列を入れ替える", CmdTranspose},
    {"表列指定置換", "?の,?列目にある,?を,?に", "表?の?列目にある?を全て?に置換する", CmdReplaceInColumn},
    {"表列移動", "?の,?列目と,?列目を", "表?の?列目を?列目に移動する", CmdMoveColumn},
};

}  // namespace

const Family kTableReshapeFamily = {"table reshape", kCommands, {}};

}  // namespace raku
