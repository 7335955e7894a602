#include "core/table_twin.h"

#include <algorithm>

namespace raku {

TTableTwin::TTableTwin(std::string_view text) {
  table_.LoadCsv(text);
  for (const auto& row : table_.Rows) CountRow(row, 1);
}

void TTableTwin::CountRow(const TCsvCells& row, int delta) {
  if (rowsOfWidth_.size() <= row.size()) rowsOfWidth_.resize(row.size() + 1, 0);
  if (delta > 0)
    ++rowsOfWidth_[row.size()];
  else
    --rowsOfWidth_[row.size()];
}

std::size_t TTableTwin::WidestRow() const {
  for (std::size_t w = rowsOfWidth_.size(); w-- > 0;)
    if (rowsOfWidth_[w] > 0) return w;
  return 0;
}

namespace {

// A cell that is written as itself and read back unchanged: not empty, no
// blank at either end, nothing that asks for quotes.
bool IsPlainCell(std::string_view cell) {
  // Most cells of arrays are numbers: digits alone are plain.
  std::size_t digits = 0;
  while (digits < cell.size() && cell[digits] >= '0' && cell[digits] <= '9') ++digits;
  if (digits == cell.size() && digits > 0) return true;
  if (cell.empty() || static_cast<unsigned char>(cell.front()) <= 0x20 ||
      static_cast<unsigned char>(cell.back()) <= 0x20)
    return false;
  return cell.find_first_of(",\"\r\n") == std::string_view::npos && cell.find("ID") == std::string_view::npos;
}

bool IsPlainRow(const TCsvCells& row) {
  for (const auto& cell : row)
    if (!IsPlainCell(cell)) return false;
  return !row.empty();
}

}  // namespace

TCsvCells TTableTwin::WrittenAndRead(const TCsvCells& row, std::size_t width) {
  // Plain cells at full width come back as they are.
  if (row.size() == width && IsPlainRow(row)) return row;
  std::string line;
  if (!row.empty()) {
    line = TCsvDb::RowText(row);
    for (std::size_t c = row.size(); c < width; ++c) line += ',';
  }
  line += "\r\n";
  TCsvDb one;
  one.LoadCsv(line);
  return one.Rows.empty() ? TCsvCells{} : std::move(one.Rows[0]);
}

void TTableTwin::GrowTo(std::size_t rows) {
  if (table_.Rows.size() >= rows) return;
  std::size_t first = table_.Rows.size();
  if (rowsOfWidth_.empty()) rowsOfWidth_.push_back(0);
  rowsOfWidth_[0] += rows - first;
  table_.Rows.resize(rows);
  for (std::size_t r = first; r < rows; ++r) written_.emplace(r, TCsvCells{});
}

void TTableTwin::Write(std::size_t row, TCsvCells cells) {
  CountRow(table_.Rows[row], -1);
  table_.Rows[row] = cells;
  CountRow(table_.Rows[row], 1);
  written_[row] = std::move(cells);
}

void TTableTwin::Settle() {
  const std::size_t width = WidestRow();
  writtenDiffers_.clear();
  auto settleRow = [&](std::size_t r) {
    TCsvCells& row = table_.Rows[r];
    TCsvCells read = WrittenAndRead(row, width);
    CountRow(row, -1);
    if (read != row) writtenDiffers_.emplace(r, std::move(row));
    row = std::move(read);
    CountRow(row, 1);
    if (WrittenAndRead(row, width) != row)
      unsteady_.insert(r);
    else
      unsteady_.erase(r);
  };
  if (!settled_ || width != width_) {
    // Every row is written at the new width.
    unsteady_.clear();
    for (std::size_t r = 0; r < table_.Rows.size(); ++r) settleRow(r);
  } else {
    std::vector<std::size_t> rows;
    rows.reserve(written_.size() + unsteady_.size());
    for (const auto& entry : written_) rows.push_back(entry.first);
    for (std::size_t r : unsteady_)
      if (!written_.count(r)) rows.push_back(r);
    for (std::size_t r : rows) settleRow(r);
  }
  written_.clear();
  width_ = width;
  settled_ = true;
}

bool TTableTwin::SetPlainCellRow(std::size_t row, std::string_view cell) {
  // A one-column table whose rows all read back as written: a plain cell
  // at full width reads back as itself and changes neither the width nor
  // any other row, so nothing needs settling.
  if (!settled_ || width_ != 1 || !unsteady_.empty() || !written_.empty() || row > table_.Rows.size() ||
      !IsPlainCell(cell) || WidestRow() != 1)
    return false;
  if (row < table_.Rows.size() && table_.Rows[row].size() > 1) return false;
  if (row == table_.Rows.size()) {
    table_.Rows.emplace_back();
    CountRow(table_.Rows.back(), 1);
  }
  TCsvCells& cells = table_.Rows[row];
  CountRow(cells, -1);
  cells.resize(1);
  cells[0].assign(cell);
  CountRow(cells, 1);
  // The rows that read back differently were written by the last
  // assignment; this one writes them as they read.
  writtenDiffers_.clear();
  return true;
}

void TTableTwin::SetRow(std::size_t row, std::string_view rowCsv) {
  if (SetPlainCellRow(row, rowCsv)) return;
  GrowTo(row + 1);
  if (IsPlainCell(rowCsv)) {
    Write(row, TCsvCells{std::string(rowCsv)});
  } else {
    TCsvDb one;
    one.LoadCsv(rowCsv);
    Write(row, one.Rows.empty() ? TCsvCells{} : std::move(one.Rows[0]));
  }
  Settle();
}

void TTableTwin::SetCell(std::size_t col, std::size_t row, std::string value) {
  GrowTo(row + 1);
  TCsvCells cells = table_.Rows[row];
  if (col >= cells.size()) cells.resize(col + 1);
  cells[col] = std::move(value);
  Write(row, std::move(cells));
  Settle();
}

void TTableTwin::Rewrite() { Settle(); }

bool TTableTwin::PlainLines(std::vector<std::string>& out) const {
  if (width_ > 1) return false;
  // The rows as Text() writes them: an empty row is an empty line, a plain
  // cell is written as itself.
  auto rowAt = [&](std::size_t r) -> const TCsvCells& {
    auto differs = writtenDiffers_.find(r);
    return differs == writtenDiffers_.end() ? table_.Rows[r] : differs->second;
  };
  for (std::size_t r = 0; r < table_.Rows.size(); ++r) {
    const TCsvCells& row = rowAt(r);
    if (row.size() > 1 || (row.size() == 1 && !IsPlainCell(row[0]))) return false;
  }
  out.reserve(out.size() + table_.Rows.size());
  for (std::size_t r = 0; r < table_.Rows.size(); ++r) {
    const TCsvCells& row = rowAt(r);
    out.push_back(row.empty() ? std::string() : row[0]);
  }
  return true;
}

std::string TTableTwin::Text() const {
  std::string out;
  for (std::size_t r = 0; r < table_.Rows.size(); ++r) {
    auto differs = writtenDiffers_.find(r);
    const TCsvCells& row = differs == writtenDiffers_.end() ? table_.Rows[r] : differs->second;
    if (!row.empty()) {
      out += TCsvDb::RowText(row);
      for (std::size_t c = row.size(); c < width_; ++c) out += ',';
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace raku
