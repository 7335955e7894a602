// Helpers shared by the table families.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/csvdb.h"

namespace raku {

class TRakuBase;

// True when 表フィールド名 is exactly "1": the first row holds field names.
bool HeaderOn(TRakuBase& r);
// A table parsed from CSV text with the given header flag.
TCsvDb LoadTable(std::string_view text, bool header);

// A column argument read as a whole integer, -1 for anything else.
std::int64_t ColumnAsIntegerText(std::string_view text);
// A column argument read as a number, truncated.
std::int64_t ColumnAsNumber(std::string_view text);

// The number of cells of all rows.
std::uint64_t CellCount(const TCsvDb& table);
// Fails with "\"name\"命令の引数に誤りがあります。" when a command would turn
// a table of `inputCells` cells into one of `resultCells` cells, padding
// rows with empty cells far beyond what the table holds (a column index in
// the millions, a transposition of a table with one very long last row).
void CheckGrowth(std::uint64_t resultCells, std::uint64_t inputCells, const char* commandUtf8);

// The search state of 表検索 and 表検索次の値: the table searched, what is
// searched for and where the next search step begins.
struct TFindCsv {
  TCsvDb Table;
  std::string Key;
  long long Col = -1;  // -1: any cell
  std::size_t NextRow = 0;
  bool Exact = false;

  void Clear() {
    Table = TCsvDb();
    Key.clear();
    Col = -1;
    NextRow = 0;
    Exact = false;
  }
};

// The search state of 表検索, one for each interpreter.
TFindCsv& FindState(TRakuBase& r);
// Starts the search state afresh; gives the initial value of 表フィールド名.
std::string ResetFindState(TRakuBase& r);

// True when `what` occurs in `text` starting at a character boundary; an
// empty `what` occurs everywhere.
bool ContainsText(std::string_view text, std::string_view what);
// Every occurrence of `find` (at character boundaries, left to right, not
// overlapping) replaced by `repl`; an empty `find` changes nothing.
std::string ReplaceAllText(std::string_view text, std::string_view find, std::string_view repl);

// A date, a time or both ("2003/12/08", "2003-12-08 10:20:30", "10:20") as a
// day count from 1899-12-30 with the time of day as its fraction; false when
// the text is none of these.
bool ParseDateTime(std::string_view text, long double& out);
// The same, 0 when the text is not a date.
long double DateNumber(std::string_view text);

}  // namespace raku
