// A variable's value kept as a table while scripts assign its elements one
// by one. Element assignment means: read the text as a table, change one row
// or cell, write the table back as text. Writing pads every row to the widest
// one and reading the result back may drop a trailing empty cell, so the
// table after each assignment is the written text read again. TTableTwin
// keeps exactly that table without writing and reading the whole text each
// time: rows are put into their written-and-read-back form one at a time,
// and all of them only when the widest row changes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/csvdb.h"

namespace raku {

class TTableTwin {
 public:
  explicit TTableTwin(std::string_view text);

  const TCsvDb& Table() const { return table_; }
  // A#row = rowCsv: the row becomes the first row of rowCsv read as CSV.
  void SetRow(std::size_t row, std::string_view rowCsv);
  // A#row#col = value.
  void SetCell(std::size_t col, std::size_t row, std::string value);
  // An assignment that changed nothing still writes the table back.
  void Rewrite();

 private:
  // The row as written at `width` cells and read back.
  static TCsvCells WrittenAndRead(const TCsvCells& row, std::size_t width);
  void CountRow(const TCsvCells& row, int delta);
  // Adds empty rows up to `rows`.
  void GrowTo(std::size_t rows);
  std::size_t WidestRow() const;
  // Brings the table into its written-and-read-back form after `changed`
  // rows (and rows from `firstNew` on) were set.
  void Settle(std::size_t changed, std::size_t firstNew);

  TCsvDb table_;
  std::vector<std::size_t> rowsOfWidth_;  // how many rows have each number of cells
  std::size_t width_ = 0;                 // the width the rows were last settled at
  bool settled_ = false;                  // false until the first assignment
};

}  // namespace raku
