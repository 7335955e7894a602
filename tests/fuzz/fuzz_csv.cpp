// The CSV reader and writer. Reading never fails; and a table read from text
// and written again reads back as the same table but for empty cells at the
// ends of rows, whenever every cell is whole Shift-JIS characters (a lead
// byte at the end of a cell takes the delimiter after it as its second byte
// when read back). The TSV form and the sorts run on the same table.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/csvdb.h"
#include "base/sjis.h"

namespace {

using namespace raku;

bool WholeCharacters(const std::string& cell) {
  for (std::size_t i = 0; i < cell.size();) {
    if (IsLeadByte(static_cast<unsigned char>(cell[i]))) {
      if (i + 1 >= cell.size()) return false;
      unsigned char t = static_cast<unsigned char>(cell[i + 1]);
      if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
      i += 2;
    } else {
      ++i;
    }
  }
  return true;
}

// The rows without their trailing empty cells: writing pads a row with empty
// cells, and reading drops the cell after a trailing comma.
std::vector<TCsvCells> WithoutTrailingEmptyCells(const std::vector<TCsvCells>& rows) {
  std::vector<TCsvCells> out = rows;
  for (TCsvCells& row : out)
    while (!row.empty() && row.back().empty()) row.pop_back();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  TCsvDb table;
  table.LoadCsv(text);

  bool whole = true;
  for (const TCsvCells& row : table.Rows)
    for (const std::string& cell : row) whole = whole && WholeCharacters(cell);
  std::string written = table.ToCsv();
  TCsvDb back;
  back.LoadCsv(written);
  if (whole && WithoutTrailingEmptyCells(back.Rows) != WithoutTrailingEmptyCells(table.Rows)) {
    std::fprintf(stderr, "a table written as CSV reads back as another table\n");
    __builtin_trap();
  }

  TCsvDb tsv;
  tsv.LoadTsv(text);
  tsv.ToTsv();
  // A sort trims the empty rows at both ends and reorders the others, the
  // header row staying first.
  TCsvDb trimmed = table;
  trimmed.Header = size % 2 == 1;
  trimmed.TrimEmptyRows();
  std::vector<TCsvCells> expected = trimmed.Rows;
  std::sort(expected.begin(), expected.end());
  for (TCsvOrder order : {TCsvOrder::Bytes, TCsvOrder::Numbers, TCsvOrder::Dictionary}) {
    TCsvDb sorted = table;
    sorted.Header = trimmed.Header;
    sorted.Sort(0, order);
    bool headerKept = !sorted.Header || sorted.Rows.empty() || sorted.Rows[0] == trimmed.Rows[0];
    std::vector<TCsvCells> rows = sorted.Rows;
    std::sort(rows.begin(), rows.end());
    if (rows != expected || !headerKept) {
      std::fprintf(stderr, "a sort lost, added or changed rows, or moved the header row\n");
      __builtin_trap();
    }
  }
  return 0;
}
