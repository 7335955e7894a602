// The table a variable keeps for element assignment must give, after every
// assignment, exactly the text that reading the whole text as a table,
// changing it and writing it back would give.
#include <gtest/gtest.h>

#include <random>

#include "base/csvdb.h"
#include "base/sjis.h"
#include "core/dictionary.h"

namespace raku {
namespace {

// Element assignment done the plain way: the whole text read, changed, written.
std::string AssignByText(const std::string& text, long long row, long long col, const std::string& value) {
  TCsvDb table;
  table.LoadCsv(text);
  if (row >= 0) {
    if (col >= 0) {
      table.SetCell(static_cast<std::size_t>(col), static_cast<std::size_t>(row), value);
    } else if (col == -1) {
      if (table.Rows.size() <= static_cast<std::size_t>(row)) table.Rows.resize(row + 1);
      TCsvDb one;
      one.LoadCsv(value);
      table.Rows[row] = one.Rows.empty() ? TCsvCells{} : one.Rows[0];
    }
  }
  return table.ToCsv();
}

void AssignByNode(THashNode& node, long long row, long long col, const std::string& value) {
  if (row >= 0 && col >= 0)
    node.SetCell(static_cast<std::size_t>(col), static_cast<std::size_t>(row), value);
  else if (row >= 0 && col == -1)
    node.SetRow(static_cast<std::size_t>(row), value);
  else
    node.RewriteTable();
}

// Random assignments from `starts` with `values`, each checked against the
// plain way; so are the lines read from the kept table without writing the
// text, whenever that is possible. Columns: -2 gives no valid column, -1 the
// whole row. Gives how many times the lines were read from the table.
int AssignAtRandom(const std::vector<std::string>& starts, const std::vector<std::string>& values, int rows,
                   int firstCol, int cols, unsigned seed) {
  std::mt19937 random(seed);
  int linesFromTable = 0;
  for (int round = 0; round < 400; ++round) {
    std::string text = starts[round % starts.size()];
    auto node = THashNode::Variable("A", text, -1, false);
    for (int step = 0; step < 25; ++step) {
      long long row = static_cast<long long>(random() % rows) - 1;
      long long col = static_cast<long long>(random() % cols) + firstCol;
      const std::string& value = values[random() % values.size()];
      text = AssignByText(text, row, col == -2 ? -2 : col, value);
      AssignByNode(*node, row, col, value);
      std::vector<std::string> lines;
      if (node->LinesOfPendingTable(lines)) {
        std::vector<std::string> expected;
        SplitLines(text, expected);
        EXPECT_EQ(lines, expected) << "round " << round << " step " << step;
        ++linesFromTable;
      }
      EXPECT_EQ(node->Value(), text) << "round " << round << " step " << step;
      if (node->Value() != text) return linesFromTable;
      TCsvDb reread;
      reread.LoadCsv(text);
      EXPECT_EQ(node->Table().Rows, reread.Rows) << "round " << round << " step " << step;
    }
  }
  return linesFromTable;
}

TEST(TableTwin, AgreesWithRewritingTheText) {
  // Cells and rows that change shape when written and read back: empty and
  // trailing empty cells, quotes, commas and line breaks inside cells, rows
  // wider than the rest, gaps of rows that do not exist yet.
  const std::vector<std::string> starts = {"", "a,b\r\n\r\nc\r\n", "x", "1,,\r\n2\r\n", "\"q\"\"\",\"l\r\nm\"\r\n"};
  const std::vector<std::string> values = {"",           "v",      "a,b", "a,",        ",",    ",,z", "\"x,y\"",
                                           "\"l\r\nm\"", "p\r\nq", " s ", "\" s \",t", "\"\"", "12",  "xIDy"};
  AssignAtRandom(starts, values, 8, -2, 5, 12345);
}

// Arrays filled row by row: one column, mostly plain cells, now and then a
// cell or row that is not plain, rows appended, replaced and skipped.
TEST(TableTwin, OneColumnArraysAgreeWithRewritingTheText) {
  const std::vector<std::string> starts = {"", "1\r\n2\r\n", "x", "\r\n5\r\n"};
  const std::vector<std::string> values = {"7", "v", "12", "-3.5", "7", "v", "", " s ", "a,b", "xIDy", "\"q\""};
  EXPECT_GT(AssignAtRandom(starts, values, 12, -1, 1, 777), 100);
  AssignAtRandom(starts, values, 12, -1, 2, 778);
}

TEST(TableTwin, TextChangesDropTheKeptTable) {
  auto node = THashNode::Variable("A", "1\r\n2\r\n", -1, false);
  node->SetRow(1, "5");
  EXPECT_EQ(node->Value(), "1\r\n5\r\n");
  node->SetValue("7\r\n8\r\n9\r\n");
  EXPECT_EQ(node->Table().Rows.size(), 3u);
  node->MutableValue() += "10\r\n";
  EXPECT_EQ(node->Table().Rows.size(), 4u);
  node->SetCell(1, 0, "x");
  EXPECT_EQ(node->Value(), "7,x\r\n8,\r\n9,\r\n10,\r\n");
}

}  // namespace
}  // namespace raku
