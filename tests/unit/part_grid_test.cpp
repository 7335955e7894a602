/*
 * Tests the grid part's table handling. LoadGrid turns CSV text into grid.cells and adds one empty
 * row after the data. GridCsv writes the cells back as CSV. SortGridByColumn reorders the rows
 * below the header, going ascending, then descending, on repeated calls for a column.
 */
#include "gui/part_grid.h"

#include <gtest/gtest.h>

#include <string>

namespace raku {
namespace {

// Joins one column's cells with semicolons, giving ? for a row too short to reach it, so a whole
// sort is checked as one string; the rows k, b, C, a and the empty row give k;b;C;a;; before
// sorting.
std::string Column(const TObjNode& grid, std::size_t col) {
  std::string out;
  for (const auto& row : grid.cells) out += (col < row.size() ? row[col] : "?") + ";";
  return out;
}

TEST(PartGrid, LoadingATableAddsOneEmptyRowAndReadsBackAsCsv) {
  TObjNode grid;
  LoadGrid(grid, "h1,h2\r\na,\"x,y\"\r\n");
  ASSERT_EQ(grid.cells.size(), 3u);
  EXPECT_EQ(grid.cells[1][1], "x,y");
  EXPECT_EQ(GridCsv(grid), "h1,h2\r\na,\"x,y\"\r\n,\r\n");
  LoadGrid(grid, "");
  EXPECT_EQ(grid.cells.size(), 2u);
}

TEST(PartGrid, HeaderClicksSortAscendingThenDescendingWithLettersFolded) {
  TObjNode grid;
  LoadGrid(grid, "k\nb\nC\na\n");
  SortGridByColumn(grid, 0);
  EXPECT_EQ(Column(grid, 0), "k;a;b;C;;");  // the empty last row stays last
  SortGridByColumn(grid, 0);
  EXPECT_EQ(Column(grid, 0), "k;C;b;a;;");
}

// The cells share 300 leading x's, so only a comparison of whole strings puts longB before longA.
TEST(PartGrid, LongCellsAreComparedWholeAndAFilledLastRowIsSortedToo) {
  TObjNode grid;
  std::string longA(300, 'x'), longB(300, 'x');
  longA += "b";
  longB += "a";
  grid.cells = {{"h"}, {longA}, {"z"}, {longB}};  // no empty row at the end
  SortGridByColumn(grid, 0);
  ASSERT_EQ(grid.cells.size(), 4u);
  EXPECT_EQ(grid.cells[1][0], longB);
  EXPECT_EQ(grid.cells[2][0], longA);
  EXPECT_EQ(grid.cells[3][0], "z");
}

}  // namespace
}  // namespace raku
