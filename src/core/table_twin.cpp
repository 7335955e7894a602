#include "core/table_twin.h"

namespace raku {

TTableTwin::TTableTwin(std::string_view text) {
  table_.LoadCsv(text);
  for (const auto& row : table_.Rows) CountRow(row, 1);
}

void TTableTwin::CountRow(const TCsvCells& row, int delta) {
  if (rowsOfWidth_.size() <= row.size()) rowsOfWidth_.resize(row.size() + 1, 0);
  if (delta > 0) ++rowsOfWidth_[row.size()];
  else --rowsOfWidth_[row.size()];
}

std::size_t TTableTwin::WidestRow() const {
  for (std::size_t w = rowsOfWidth_.size(); w-- > 0;)
    if (rowsOfWidth_[w] > 0) return w;
  return 0;
}

TCsvCells TTableTwin::WrittenAndRead(const TCsvCells& row, std::size_t width) {
  TCsvDb one;
  one.Rows.push_back(row);
  std::string text = one.ToCsv();
  // ToCsv pads to the widest of its own rows: pad to the table's width here.
  if (!row.empty())
    for (std::size_t c = row.size(); c < width; ++c) text.insert(text.size() - 2, 1, ',');
  one.LoadCsv(text);
  return one.Rows.empty() ? TCsvCells{} : std::move(one.Rows[0]);
}

void TTableTwin::Settle(std::size_t changed, std::size_t firstNew) {
  std::size_t width = WidestRow();
  auto settleRow = [&](std::size_t r) {
    CountRow(table_.Rows[r], -1);
    table_.Rows[r] = WrittenAndRead(table_.Rows[r], width);
    CountRow(table_.Rows[r], 1);
  };
  if (!settled_ || width != width_) {
    for (std::size_t r = 0; r < table_.Rows.size(); ++r) settleRow(r);
  } else {
    if (changed < table_.Rows.size()) settleRow(changed);
    for (std::size_t r = firstNew; r < table_.Rows.size(); ++r)
      if (r != changed) settleRow(r);
  }
  width_ = width;
  settled_ = true;
}

void TTableTwin::GrowTo(std::size_t rows) {
  if (table_.Rows.size() >= rows) return;
  if (rowsOfWidth_.empty()) rowsOfWidth_.push_back(0);
  rowsOfWidth_[0] += rows - table_.Rows.size();
  table_.Rows.resize(rows);
}

void TTableTwin::SetRow(std::size_t row, std::string_view rowCsv) {
  std::size_t firstNew = table_.Rows.size();
  GrowTo(row + 1);
  TCsvDb one;
  one.LoadCsv(rowCsv);
  CountRow(table_.Rows[row], -1);
  table_.Rows[row] = one.Rows.empty() ? TCsvCells{} : std::move(one.Rows[0]);
  CountRow(table_.Rows[row], 1);
  Settle(row, firstNew);
}

void TTableTwin::SetCell(std::size_t col, std::size_t row, std::string value) {
  std::size_t firstNew = table_.Rows.size();
  GrowTo(row + 1);
  CountRow(table_.Rows[row], -1);
  table_.SetCell(col, row, std::move(value));
  CountRow(table_.Rows[row], 1);
  Settle(row, firstNew);
}

void TTableTwin::Rewrite() { Settle(table_.Rows.size(), table_.Rows.size()); }

}  // namespace raku
