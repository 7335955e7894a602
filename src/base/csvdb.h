// The table object: two-dimensional arrays held as CSV text. LoadCsv and
// ToCsv are the single definition of the table text form.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace raku {

// One row. A row without any cell stands for a missing row (an empty line
// when written).
using TCsvCells = std::vector<std::string>;

// Orders of Sort: cell texts byte by byte; numbers (the cell converted by the
// caller's function, ToNumber by default); dictionary order (ASCII letters
// folded to lower case, then UTF-16 code units).
enum class TCsvOrder { Bytes, Numbers, Dictionary };

class TCsvDb {
 public:
  // The first row holds field names: sorting, searching, statistics and
  // reversal leave it where it is.
  bool Header = false;
  std::vector<TCsvCells> Rows;

  void LoadCsv(std::string_view text);
  std::string ToCsv() const;      // every row padded to ColCount(), CR LF after each
  std::size_t RowCount() const { return Rows.size(); }
  std::size_t ColCount() const;   // the largest cell count of any row
  // Reading beyond the end yields "".
  std::string Cell(std::size_t col, std::size_t row) const;
  // Setting beyond the end pads with empty cells (and empty rows).
  void SetCell(std::size_t col, std::size_t row, std::string value);
  // Writes `row` as CSV text without the line break (cells as they are, not padded).
  static std::string RowText(const TCsvCells& row);

  // Tab-separated text: lines end only in CR LF; cells are split at tabs, an
  // empty line has no cells and a trailing tab adds none. Writing pads every
  // row to ColCount() and quotes nothing.
  void LoadTsv(std::string_view text);
  std::string ToTsv() const;

  // The index of the first row that is not the header row.
  std::size_t FirstDataRow() const { return Header ? 1 : 0; }

  // Removes empty rows at the top and at the bottom. A row is empty when it
  // has no cells left after its trailing blank cells (empty after trimming)
  // are removed; those cells are removed from every row looked at.
  void TrimEmptyRows();

  // Trims empty rows, then sorts the data rows by the cell in column `col`
  // with a merge sort that hands runs of at most 20 rows to a selection sort.
  // Bytes and numbers: the first of equal keys is selected, and a merge keeps
  // the left run's row first; dictionary order: the last of equal keys is
  // selected, and a merge puts the right run's row first.
  void Sort(std::size_t col, TCsvOrder order, long double (*numberOf)(std::string_view) = nullptr);

  // Reverses the order of the data rows.
  void ReverseData();
};

}  // namespace raku
