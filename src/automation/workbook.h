// A spreadsheet workbook held in memory: the package it came from (or a
// minimal new one), the values of every worksheet, and the cells changed
// since. Saving rewrites only the changed cells in their sheets' XML, so
// formats, other sheets and every other part of the package are kept; the
// workbook asks to be recalculated when it is next opened.
//
// Everything here is Shift-JIS; the package is UTF-8 XML.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "automation/zip_package.h"

namespace raku {

struct TCellValue {
  enum Kind { Empty, Number, Text, Bool, Error };
  Kind kind = Empty;
  std::string value;  // UTF-8: the number as stored, the text, "1"/"0", "#DIV/0!"
  bool date = false;  // a number shown in a date or time format
  bool formula = false;
  std::string formulaText;  // UTF-8, without "="
  bool cached = true;       // a formula's result is in the file
  bool changed = false;
};

struct TSheet {
  std::string name;  // UTF-8
  std::string part;  // the sheet's part in the package
  // (row, column), both from 0.
  std::map<std::pair<std::uint32_t, std::uint32_t>, TCellValue> cells;
  bool changed = false;
};

class TWorkbook {
 public:
  // A new workbook of one empty sheet.
  static TWorkbook New();
  // Reads an .xlsx package; false with the reason (UTF-8) when it is none.
  static bool Load(const std::string& osPath, TWorkbook& out, std::string& error);
  // A CSV text (Shift-JIS) as the one sheet of a new workbook; cells that
  // read as numbers become numbers.
  static TWorkbook FromCsv(const std::string& csv);

  TSheet& ActiveSheet() { return sheets_[active_]; }

  // The cell's value as text (Shift-JIS): numbers as the language writes
  // them, date-formatted numbers as yyyy/mm/dd (and hh:nn:ss with a time).
  // False when the cell holds a formula without a result. `lost` is set when
  // a character had no Shift-JIS form.
  bool Get(std::uint32_t col, std::uint32_t row, std::string& out, bool& lost);
  // A number (or a text that reads as one), "=..." a formula, other text a
  // text cell; the empty text empties the cell.
  void Set(std::uint32_t col, std::uint32_t row, const std::string& sjisValue);
  // The active sheet as CSV (Shift-JIS, CR LF, quotes only where needed);
  // formulas without a result are written as their formula.
  std::string ActiveSheetCsv(bool& lost);
  // Writes the package; false with the reason (UTF-8).
  bool Save(const std::string& osPath, std::string& error);

 private:
  std::vector<PackagePart> parts_;
  std::vector<TSheet> sheets_;
  std::size_t active_ = 0;
  std::string workbookPart_;
  bool date1904_ = false;

  PackagePart* FindPart(const std::string& name);
  bool ReadSheets(std::string& error);
  std::string CellText(const TCellValue& cell, bool& lost) const;
};

// Reads a cell value as a spreadsheet does from what a script sets.
TCellValue ClassifyCellValue(const std::string& utf8Value);
// "yyyy/mm/dd" or "yyyy/mm/dd hh:nn:ss" of a date serial number.
std::string SerialDateText(long double serial, bool date1904);

}  // namespace raku
