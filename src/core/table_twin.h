// A variable's value kept as a table while scripts assign its elements one
// by one. Element assignment means: read the text as a table, change one row
// or cell, write the table back as text (every row padded to the widest).
// Reading that text back may change rows (a trailing empty cell drops, blanks
// around a cell are trimmed), so the table seen by the next assignment or
// read is the written text read again. TTableTwin keeps both without writing
// and reading the whole text each time: it keeps the table as read back and,
// for the few rows where it differs, the rows as they were written. Rows are
// read back one at a time; all of them only when the widest row changes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/csvdb.h"

namespace raku {

class TTableTwin {
 public:
  explicit TTableTwin(std::string_view text);

  // The table as the text reads back.
  const TCsvDb& Table() const { return table_; }
  // The text the last assignment wrote.
  std::string Text() const;
  // That text's lines, when every row is empty or one cell written as
  // itself (the common array); false otherwise, and `out` is left as it was.
  bool PlainLines(std::vector<std::string>& out) const;
  // A#row = rowCsv: the row becomes the first row of rowCsv read as CSV.
  void SetRow(std::size_t row, std::string_view rowCsv);
  // A#row#col = value.
  void SetCell(std::size_t col, std::size_t row, std::string value);
  // An assignment that changed nothing still writes the table back.
  void Rewrite();

 private:
  // The row written at `width` cells (an empty row as an empty line) and read back.
  static TCsvCells WrittenAndRead(const TCsvCells& row, std::size_t width);
  void CountRow(const TCsvCells& row, int delta);
  std::size_t WidestRow() const;
  // SetRow's common case, a plain cell in a one-column table, done without
  // settling; false when the case does not apply (nothing changed).
  bool SetPlainCellRow(std::size_t row, std::string_view cell);
  // Adds empty rows up to `rows`; they are changed rows of this assignment.
  void GrowTo(std::size_t rows);
  // Sets a row as written by this assignment.
  void Write(std::size_t row, TCsvCells cells);
  // Writes the table and reads it back: the rows written by this assignment
  // and the rows that still change when read back.
  void Settle();

  TCsvDb table_;
  std::vector<std::size_t> rowsOfWidth_;  // how many rows have each number of cells
  std::size_t width_ = 0;                 // the width of the last written text
  bool settled_ = false;                  // false until the first assignment
  // This assignment's rows, as written (before reading back).
  std::unordered_map<std::size_t, TCsvCells> written_;
  // After the last assignment: rows whose written form differs from the
  // table, and rows that would change again if written and read once more.
  std::unordered_map<std::size_t, TCsvCells> writtenDiffers_;
  std::unordered_set<std::size_t> unsteady_;
};

}  // namespace raku
