/*
 * Converts a grid part's cells to and from CSV text, reorders its data rows when a header cell is
 * clicked, and registers one command that switches whole-row selection. LoadGrid replaces every
 * cell and resets the selection, the grid column and the sort column. Because the sort column goes
 * back to -1, the next SortGridByColumn call always starts ascending. The sort keeps row 0 fixed
 * as the header and leaves a trailing empty entry row out of the ordering. GridCsv writes every
 * row, the header and that entry row included.
 */
#include "gui/part_grid.h"

#include <algorithm>

#include "base/csvdb.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "gui/part_common.h"

namespace raku {

void LoadGrid(TObjNode& grid, const std::string& csv) {
  TCsvDb table;
  table.LoadCsv(csv);
  // Every row gets the table's column count, but at least 1, so an empty CSV still yields
  // one-column rows; resize pads short rows with empty cells.
  std::size_t columns = std::max<std::size_t>(table.ColCount(), 1);
  grid.cells.clear();
  for (auto& row : table.Rows) {
    row.resize(columns);
    grid.cells.push_back(std::move(row));
  }
  // The entry row follows the data. When the CSV has no rows, the next line adds a second row, so
  // a header and one more row always exist: empty text gives two empty one-column rows.
  grid.cells.emplace_back(columns);
  if (grid.cells.size() < 2) grid.cells.emplace_back(columns);
  // Selection starts on the first row below the header. A sort column of -1 means the next header
  // click sorts ascending.
  grid.selected = 1;
  grid.gridColumn = 0;
  grid.sortColumn = -1;
}

std::string GridCsv(const TObjNode& grid) {
  TCsvDb table;
  table.Rows = grid.cells;
  return table.ToCsv();
}

namespace {

// The sort key of a cell: ASCII letters upper case, the whole cell (a long
// cell is compared in full, never refused).
std::string SortKey(const std::string& cell) {
  std::string key = cell;
  for (std::size_t i = 0; i < key.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(key[i]);
    // A double-byte character's lead and trail bytes are skipped together, so a trail byte that
    // falls in 'a'..'z' is not upper-cased. A lead byte at the very end is treated as a single
    // byte.
    if (IsLeadByte(c) && i + 1 < key.size()) {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') key[i] = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

}  // namespace

void SortGridByColumn(TObjNode& grid, int column) {
  // A negative column or a header-only grid leaves the cells and the sort state unchanged.
  if (column < 0 || grid.cells.size() < 2) return;
  // A second click on the same column flips the direction, and a click on a new column always
  // starts ascending. For example, column 2 gives ascending, column 2 again gives descending, then
  // column 0 gives ascending.
  grid.sortDescending = grid.sortColumn == column ? !grid.sortDescending : false;
  grid.sortColumn = column;
  auto isEmpty = [](const std::vector<std::string>& row) {
    return std::all_of(row.begin(), row.end(), [](const std::string& c) { return c.empty(); });
  };
  auto first = grid.cells.begin() + 1;
  auto last = grid.cells.end();
  if (isEmpty(grid.cells.back())) --last;
  // With fewer than two data rows nothing moves, but the column and the direction set above are
  // kept.
  if (last - first < 2) return;
  auto cell = [column](const std::vector<std::string>& row) {
    // A row too short for the column sorts as an empty cell, which comes first when ascending.
    return static_cast<std::size_t>(column) < row.size() ? SortKey(row[column]) : std::string();
  };
  std::stable_sort(first, last, [&](const auto& a, const auto& b) {
    std::string ka = cell(a), kb = cell(b);
    // Bytes compare as unsigned, so double-byte text sorts after ASCII whatever the signedness of
    // char.
    return std::lexicographical_compare(ka.begin(), ka.end(), kb.begin(), kb.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  // Descending order reverses the stable ascending one, so equal keys come out in the reverse of
  // their earlier order.
  if (grid.sortDescending) std::reverse(first, last);
}

namespace {

void CmdRowSelect(TRakuBase& r, Args& a) {
  TObjNode& grid = PartOfKindArgument(r, a, 0, "グリッド一行選択変更", kPartGrid, "グリッド");
  // Only the text "1", after trimming, turns row selection on; any other text turns it off.
  grid.rowSelect = TrimBlankStr(a.Text(1)) == "1";
  PartChanged(r, grid);
}

const CommandRow kCommands[] = {
    {"グリッド一行選択変更", "?で,?に", "グリッドAの行選択を1でオン、それ以外でオフにする", CmdRowSelect},
};

}  // namespace

const Family kPartGridFamily = {"part grid", kCommands, {}};

}  // namespace raku
