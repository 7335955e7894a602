#include "base/csvdb.h"

#include <gtest/gtest.h>

#include "base/encoding.h"

namespace raku {
namespace {

using Table = std::vector<TCsvCells>;

Table Load(std::string_view text) {
  TCsvDb db;
  db.LoadCsv(text);
  return db.Rows;
}

struct LoadCase {
  const char* text;
  Table rows;
};

TEST(LoadCsv, Cells) {
  const LoadCase cases[] = {
      {"", {}},
      {"a", {{"a"}}},
      {"a,b,c", {{"a", "b", "c"}}},
      {"a,\"b,c\",\"d\"\"e\"", {{"a", "b,c", "d\"e"}}},
      {"a,b,", {{"a", "b"}}},            // a trailing comma adds no cell
      {",a", {{"", "a"}}},
      {"a,,b", {{"a", "", "b"}}},
      {",", {{""}}},
      {"  a  ,\tb ", {{"a", "b"}}},      // cells are trimmed
      {"\" a \",b", {{"a", "b"}}},       // quoted cells too
      {"\"a\" ,b", {{"a", "b"}}},        // spaces after a closing quote
      {"\"a\"   ", {{"a"}}},
      {"\"\",x", {{"", "x"}}},
      {"\"\"\"\"", {{"\""}}},
      {"\"a\"\"\",b", {{"a\"", "b"}}},
      {"ab\"", {{"ab"}}},                // a quote before a delimiter closes even unquoted
      {"ab\",c", {{"ab", "c"}}},
      {"a\"b", {{"a\"b"}}},              // any other quote is data
      {"a\"\"b", {{"a\"b"}}},            // a doubled quote is one quote, quoted or not
      {"\"a\"b,c\"", {{"a\"b,c"}}},      // the quote after a is data, so the comma is inside
      {"\"x\r\ny\nz\",w", {{"x\r\ny\nz", "w"}}},
      {"\"open,\r\nnever closed", {{"open,\r\nnever closed"}}},
      {"a\x1a" "b", {{"a\x1a" "b"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Load(c.text), c.rows) << "text: " << c.text;
  }
}

TEST(LoadCsv, LineEnds) {
  const LoadCase cases[] = {
      {"a\r\nb", {{"a"}, {"b"}}},
      {"a\rb", {{"a"}, {"b"}}},
      {"a\nb", {{"a"}, {"b"}}},
      {"a\r\n", {{"a"}}},                // a final line end adds no row
      {"a,b,\r\nc", {{"a", "b"}, {"c"}}},
      {"a\r\n\r\nb", {{"a"}, {""}, {"b"}}},  // an empty line is one empty cell
      {"a\n\nb\n", {{"a"}, {""}, {"b"}}},
      {"\r\n", {{""}}},
      {"\n\r", {{""}, {""}}},            // LF then a lone CR: two line ends
      {"\"a b\" \r\nc", {{"a b"}, {"c"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Load(c.text), c.rows) << "text: " << c.text;
  }
}

TEST(LoadCsv, DoubleByteCharactersNeverDelimit) {
  // 表 and ソ end in 0x5C; the cells around them must split only at the commas.
  EXPECT_EQ(Load(Sj("表,ソ\r\n\"表\",ソ表")), (Table{{Sj("表"), Sj("ソ")}, {Sj("表"), Sj("ソ表")}}));
  // A lead byte takes the next byte with it, whatever that byte is, so a
  // (malformed) lead byte before a comma or a line break swallows it.
  EXPECT_EQ(Load("\x82,b"), (Table{{"\x82,b"}}));
  EXPECT_EQ(Load("a\x82\nb"), (Table{{"a\x82\nb"}}));
  EXPECT_EQ(Load("\"\x82\"\",x"), (Table{{"\x82\"", "x"}}));
  // A lead byte at the very end is kept as it is.
  EXPECT_EQ(Load("a,\x82"), (Table{{"a", "\x82"}}));
}

TEST(ToCsv, QuotesOnlyWhereNeeded) {
  TCsvDb db;
  db.Rows = {{"plain", "a,b", "say \"hi\"", "x\ry", "x\ny", "VALID", "valid", " lead\t", Sj("表")}};
  EXPECT_EQ(db.ToCsv(),
            "plain,\"a,b\",\"say \"\"hi\"\"\",\"x\ry\",\"x\ny\",\"VALID\",valid, lead\t," + Sj("表") + "\r\n");
}

TEST(ToCsv, PadsRaggedRowsAndWritesEmptyRows) {
  TCsvDb db;
  EXPECT_EQ(db.ToCsv(), "");
  db.LoadCsv("a\r\nb,c");
  EXPECT_EQ(db.ToCsv(), "a,\r\nb,c\r\n");
  db.Rows.push_back({});
  db.Rows.push_back({"", "", "d"});
  EXPECT_EQ(db.ToCsv(), "a,,\r\nb,c,\r\n\r\n,,d\r\n");
}

TEST(ToCsv, RoundTrip) {
  // Text already in the written form comes back byte for byte.
  for (const char* text : {"a,\"b,c\",\"d\"\"e\"\r\n", "a,\r\nb,c\r\n", "\"x\r\ny\",\"ID\"\r\n,\r\n",
                           "\"\"\"\",\"\"\"a\"\"\"\r\n"}) {
    TCsvDb db;
    db.LoadCsv(text);
    EXPECT_EQ(db.ToCsv(), text);
  }
  // Cells with every special byte survive writing and reading back. (Blanks
  // around a cell do not: reading trims them. A trailing empty cell reads
  // back as a missing cell, which Cell() also gives as "".)
  TCsvDb db;
  db.Rows = {{"\"", "a\"", "\"a", "\"\"", ",", "x,\r\ny", "a\rb", "ID"},
             {Sj("表"), Sj("ソ,"), Sj("\"ソ\""), Sj("表\r\n表"), "", "1.5", "", ""}};
  TCsvDb back;
  back.LoadCsv(db.ToCsv());
  ASSERT_EQ(back.RowCount(), db.RowCount());
  EXPECT_EQ(back.Rows[0], db.Rows[0]);
  for (std::size_t col = 0; col < db.ColCount(); ++col) {
    EXPECT_EQ(back.Cell(col, 1), db.Cell(col, 1)) << "column " << col;
  }
}

TEST(TCsvDb, CellAccess) {
  TCsvDb db;
  db.SetCell(2, 1, "x");
  EXPECT_EQ(db.RowCount(), 2u);
  EXPECT_EQ(db.ColCount(), 3u);
  EXPECT_EQ(db.Rows[1], (TCsvCells{"", "", "x"}));
  EXPECT_EQ(db.Cell(2, 1), "x");
  EXPECT_EQ(db.Cell(0, 1), "");
  EXPECT_EQ(db.Cell(3, 1), "");  // beyond the row
  EXPECT_EQ(db.Cell(0, 9), "");  // beyond the table
  db.SetCell(0, 1, "y");
  EXPECT_EQ(db.Rows[1], (TCsvCells{"y", "", "x"}));
  EXPECT_EQ(db.ToCsv(), "\r\ny,,x\r\n");
}

TEST(TCsvDb, RowTextIsNotPadded) {
  EXPECT_EQ(TCsvDb::RowText({}), "");
  EXPECT_EQ(TCsvDb::RowText({"a", "b,c", ""}), "a,\"b,c\",");
}

}  // namespace
}  // namespace raku

namespace raku {
namespace {

Table LoadTsvRows(std::string_view text) {
  TCsvDb db;
  db.LoadTsv(text);
  return db.Rows;
}

TEST(LoadTsv, SplitsOnlyAtCrLfAndTabs) {
  const LoadCase cases[] = {
      {"", {}},
      {"a\tb\r\nc", {{"a", "b"}, {"c"}}},
      {"a\tb\r\n", {{"a", "b"}}},
      {"a\nb\rc", {{"a\nb\rc"}}},           // bare LF and CR do not end a row
      {"a\t", {{"a"}}},                      // a trailing tab adds no cell
      {"a\t\tb", {{"a", "", "b"}}},
      {"\t", {{""}}},
      {"a\r\n\r\nb", {{"a"}, {}, {"b"}}},    // an empty line has no cells
      {" a ,\"b\"", {{" a ,\"b\""}}},        // nothing is trimmed or unquoted
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoadTsvRows(c.text), c.rows) << "text: " << c.text;
  }
  // 表 and ソ end in 0x5C, and no trail byte is a tab.
  EXPECT_EQ(LoadTsvRows(Sj("表\tソ")), (Table{{Sj("表"), Sj("ソ")}}));
}

TEST(ToTsv, PadsAndNeverQuotes) {
  TCsvDb db;
  EXPECT_EQ(db.ToTsv(), "");
  db.Rows = {{"a", "b,c", "\"q\""}, {}, {"d"}};
  EXPECT_EQ(db.ToTsv(), "a\tb,c\t\"q\"\r\n\t\t\r\nd\t\t\r\n");
}

TEST(TCsvDb, TrimEmptyRows) {
  TCsvDb db;
  db.Rows = {{}, {"", " "}, {"a", "", " "}, {"", ""}, {"b", ""}, {" "}, {}};
  db.TrimEmptyRows();
  // Rows in the middle keep their blank cells; the rows looked at lose them.
  EXPECT_EQ(db.Rows, (Table{{"a"}, {"", ""}, {"b"}}));
  db.Rows = {{""}, {}};
  db.TrimEmptyRows();
  EXPECT_TRUE(db.Rows.empty());
}

// The rows' second cells, which tag them in the sort tests.
std::vector<std::string> Tags(const TCsvDb& db) {
  std::vector<std::string> out;
  for (const auto& row : db.Rows) out.push_back(row.size() > 1 ? row[1] : "");
  return out;
}

TEST(TCsvDb, SortOrders) {
  TCsvDb db;
  db.LoadCsv("10,a\r\n9,b\r\n-1.5,c\r\nx,d\r\n100,e\r\n");
  db.Sort(0, TCsvOrder::Bytes);
  EXPECT_EQ(Tags(db), (std::vector<std::string>{"c", "a", "e", "b", "d"}));
  db.Sort(0, TCsvOrder::Numbers);
  EXPECT_EQ(Tags(db), (std::vector<std::string>{"c", "d", "b", "a", "e"}));  // x counts as 0
  // Dictionary order folds ASCII case; byte order puts upper case first.
  db.LoadCsv(Sj("b,1\r\nA,2\r\na,3\r\nB,4\r\nあ,5\r\n表,6\r\n"));
  db.Sort(0, TCsvOrder::Dictionary);  // A and a are equal: the last one is selected first
  EXPECT_EQ(Tags(db), (std::vector<std::string>{"3", "2", "4", "1", "5", "6"}));
  db.Sort(0, TCsvOrder::Bytes);
  EXPECT_EQ(Tags(db), (std::vector<std::string>{"2", "4", "3", "1", "5", "6"}));
  // A caller's conversion (dates, for instance).
  db.LoadCsv("b,1\r\na,2\r\nc,3\r\n");
  db.Sort(0, TCsvOrder::Numbers, [](std::string_view s) -> long double { return s == "c" ? 0 : s[0]; });
  EXPECT_EQ(Tags(db), (std::vector<std::string>{"3", "2", "1"}));
  // A column that no row has leaves the order as it is.
  db.Sort(7, TCsvOrder::Numbers);
  EXPECT_EQ(Tags(db), (std::vector<std::string>{"3", "2", "1"}));
}

TEST(TCsvDb, SortSelectionAndMergeRulesForEqualKeys) {
  // Runs of up to 20 rows are sorted by selection with exchanges: the first
  // of equal minima is taken for bytes and numbers, the last for dictionary
  // order, so neither is stable.
  TCsvDb db;
  db.LoadCsv("2,a\r\n2,b\r\n1,c\r\n");
  db.Sort(0, TCsvOrder::Numbers);
  EXPECT_EQ(Tags(db), (std::vector<std::string>{"c", "b", "a"}));
  db.LoadCsv("2,a\r\n2,b\r\n1,c\r\n");
  db.Sort(0, TCsvOrder::Dictionary);
  EXPECT_EQ(Tags(db), (std::vector<std::string>{"c", "a", "b"}));
  db.LoadCsv("1,a\r\n1,b\r\n");
  db.Sort(0, TCsvOrder::Dictionary);
  EXPECT_EQ(Tags(db), (std::vector<std::string>{"b", "a"}));

  // 21 rows of equal keys: two runs, rows 0-10 and 11-20. Bytes and numbers
  // keep every row in place; dictionary order turns each run (r0..rk) into
  // (rk, r0..rk-1) and merges the right run before the left one.
  std::string text;
  for (int i = 0; i < 21; ++i) text += "k," + std::to_string(i) + "\r\n";
  std::vector<std::string> identity;
  for (int i = 0; i < 21; ++i) identity.push_back(std::to_string(i));
  db.LoadCsv(text);
  db.Sort(0, TCsvOrder::Bytes);
  EXPECT_EQ(Tags(db), identity);
  db.LoadCsv(text);
  db.Sort(0, TCsvOrder::Dictionary);
  std::vector<std::string> expected = {"20"};
  for (int i = 11; i < 20; ++i) expected.push_back(std::to_string(i));
  expected.push_back("10");
  for (int i = 0; i < 10; ++i) expected.push_back(std::to_string(i));
  EXPECT_EQ(Tags(db), expected);
}

TEST(TCsvDb, SortManyRows) {
  // 1,000 rows with keys 999..0, repeated keys in between: sorted, and no row is lost.
  TCsvDb db;
  std::string text;
  for (int i = 0; i < 1000; ++i) text += std::to_string((999 - i) / 2) + "," + std::to_string(i) + "\r\n";
  db.LoadCsv(text);
  db.Sort(0, TCsvOrder::Numbers);
  ASSERT_EQ(db.RowCount(), 1000u);
  std::vector<bool> seen(1000);
  for (std::size_t r = 0; r < db.RowCount(); ++r) {
    if (r > 0) {
      EXPECT_LE(std::stoi(db.Cell(0, r - 1)), std::stoi(db.Cell(0, r)));
    }
    seen[std::stoi(db.Cell(1, r))] = true;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 1000);
}

TEST(TCsvDb, HeaderRowStaysFirst) {
  TCsvDb db;
  db.Header = true;
  db.LoadCsv("\r\nname,n\r\nb,2\r\na,1\r\nc,3\r\n\r\n");
  db.Sort(1, TCsvOrder::Numbers);  // the empty rows around go first
  EXPECT_EQ(db.ToCsv(), "name,n\r\na,1\r\nb,2\r\nc,3\r\n");
  db.ReverseData();
  EXPECT_EQ(db.ToCsv(), "name,n\r\nc,3\r\nb,2\r\na,1\r\n");
  db.Header = false;
  db.ReverseData();
  EXPECT_EQ(db.ToCsv(), "a,1\r\nb,2\r\nc,3\r\nname,n\r\n");
}

TEST(TCsvDb, LargeRowsParse) {
  // One row of 100,000 cells, and a quoted cell that never closes.
  std::string row;
  for (int i = 0; i < 100000; ++i) row += (i ? "," : "") + std::to_string(i);
  TCsvDb db;
  db.LoadCsv(row + "\r\n\"open," + row);
  ASSERT_EQ(db.RowCount(), 2u);
  EXPECT_EQ(db.ColCount(), 100000u);
  EXPECT_EQ(db.Cell(99999, 0), "99999");
  EXPECT_EQ(db.Rows[1].size(), 1u);
  EXPECT_EQ(db.Rows[1][0], "open," + row);
  // Written back: the second row quoted and padded with 99,999 commas.
  EXPECT_EQ(db.ToCsv(), row + "\r\n\"open," + row + "\"" + std::string(99999, ',') + "\r\n");
}

}  // namespace
}  // namespace raku
