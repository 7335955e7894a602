// The table object: two-dimensional arrays held as CSV text. LoadCsv and
// ToCsv are the single definition of the table text form.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace raku {

using TCsvCells = std::vector<std::string>;

class TCsvDb {
 public:
  bool Header = false;            // first row holds field names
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
};

}  // namespace raku
