#include "core/csvdb.h"

#include <gtest/gtest.h>

#include "core/encoding.h"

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
