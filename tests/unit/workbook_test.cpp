/*
 * Checks how the workbook layer turns spreadsheet serial numbers into date text under the 1900 and
 * 1904 date systems, and how it sorts typed input into numbers, text, formulas and empty cells. It
 * also round-trips cells through a real .xlsx file in a per-process temporary directory with New,
 * Set, Save, Load and Get. Load must refuse a zip that has no workbook part, and a file that does
 * not exist. For a package written elsewhere with a shared formula, Save must refuse to change the
 * cell that holds the formula's text, while the cells that only refer to it can still be changed.
 */
#include "automation/workbook.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace raku {
namespace {

// Fractions are times of day: 0.57326388889 × 86400 gives 49530 seconds, which is 13:45:30. In the
// 1904 system the same day is 1462 serials lower (45366 − 43904).
TEST(Workbook, SerialDates) {
  struct Case {
    long double serial;
    bool date1904;
    const char* text;
  };
  const Case cases[] = {
      {45366, false, "2024/03/15"},
      {45366.57326388889L, false, "2024/03/15 13:45:30"},
      // The 1900 system's day that never was, and the days before it.
      {1, false, "1900/01/01"},
      {59, false, "1900/02/28"},
      {60, false, "1900/02/29"},
      {0.5L, false, "1899/12/30 12:00:00"},
      {61, false, "1900/03/01"},
      // Half a second below midnight rounds up to the next day.
      {45366.999995L, false, "2024/03/16"},
      {0, true, "1904/01/01"},
      {43904, true, "2024/03/15"},
  };
  // The serial is printed with a failure so the failing case can be told apart.
  for (const Case& c : cases) EXPECT_EQ(SerialDateText(c.serial, c.date1904), c.text) << static_cast<double>(c.serial);
}

// Numbers are trimmed and stored in a normal form ("12.50" becomes "12.5", "1e20" becomes
// "1e+20"). Hex, thousands separators, "inf" and dates stay text. A leading "=" makes a formula
// only when something follows it.
TEST(Workbook, SetValueKinds) {
  struct Case {
    const char* text;
    TCellValue::Kind kind;
    bool formula;
    const char* stored;  // value, or the formula without "="
  };
  const Case cases[] = {
      {"12", TCellValue::Number, false, "12"},
      {" 12.50 ", TCellValue::Number, false, "12.5"},
      {"-0.1", TCellValue::Number, false, "-0.1"},
      {"1e3", TCellValue::Number, false, "1000"},
      {"1e20", TCellValue::Number, false, "1e+20"},
      {"0x10", TCellValue::Text, false, "0x10"},
      {"1,000", TCellValue::Text, false, "1,000"},
      {"inf", TCellValue::Text, false, "inf"},
      {"2024/01/02", TCellValue::Text, false, "2024/01/02"},
      {"=A1*2", TCellValue::Empty, true, "A1*2"},
      {"=", TCellValue::Text, false, "="},
      {"", TCellValue::Empty, false, ""},
  };
  for (const Case& c : cases) {
    TCellValue v = ClassifyCellValue(c.text);
    EXPECT_EQ(v.kind, c.kind) << c.text;
    EXPECT_EQ(v.formula, c.formula) << c.text;
    // Formulas are checked by their text without the "=", and every other case by its stored
    // value.
    EXPECT_EQ(c.formula ? v.formulaText : v.value, c.stored) << c.text;
  }
}

// Cells set out of order, then one emptied, survive a save and a load in the right places.
TEST(Workbook, SaveAndLoadKeepsCells) {
  // The process id keeps the directories of test runs that happen at the same time apart.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rakupo-wb-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "t.xlsx").string();
  // Set takes column then row, so (27, 0) is AB1, and row 5 is filled starting from its third
  // column.
  TWorkbook book = TWorkbook::New();
  book.Set(2, 5, "c6");
  book.Set(0, 5, "a6");
  book.Set(27, 0, "AB1");
  book.Set(1, 0, "3.25");
  book.Set(0, 0, "gone");
  std::string error;
  // The first save still holds "gone" in A1, so the second save must drop that cell from an
  // existing file.
  ASSERT_TRUE(book.Save(path, error)) << error;
  book.Set(0, 0, "");
  // The new cell lands between columns 0 and 2 of row 5, so it must be written in column order
  // among cells that were already there.
  book.Set(1, 5, "\x95\x5C");  // 表 (Shift-JIS), between two cells of its row
  ASSERT_TRUE(book.Save(path, error)) << error;

  TWorkbook loaded;
  ASSERT_TRUE(TWorkbook::Load(path, loaded, error)) << error;
  // (3, 5) was never set; Get still succeeds and gives an empty value, and no cell may report its
  // text as lost.
  const std::pair<std::pair<std::uint32_t, std::uint32_t>, const char*> expected[] = {
      {{0, 0}, ""},         {{1, 0}, "3.25"}, {{27, 0}, "AB1"}, {{0, 5}, "a6"},
      {{1, 5}, "\x95\x5C"}, {{2, 5}, "c6"},   {{3, 5}, ""},
  };
  for (const auto& [at, text] : expected) {
    std::string value;
    bool lost = false;
    ASSERT_TRUE(loaded.Get(at.first, at.second, value, lost));
    EXPECT_EQ(value, text) << at.first << "," << at.second;
    EXPECT_FALSE(lost);
  }
  std::filesystem::remove_all(dir);
}

// An unreadable package and a missing file must both fail, but only the zip case checks the error
// text.
TEST(Workbook, LoadRejectsWhatIsNoWorkbook) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rakupo-wb2-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // A zip without a workbook part.
  std::vector<PackagePart> parts = {{"hello.txt", "hi"}};
  std::string error;
  ASSERT_TRUE(WriteZipPackage((dir / "z.xlsx").string(), parts, error)) << error;
  TWorkbook book;
  EXPECT_FALSE(TWorkbook::Load((dir / "z.xlsx").string(), book, error));
  EXPECT_EQ(error, "no workbook part");
  EXPECT_FALSE(TWorkbook::Load((dir / "missing.xlsx").string(), book, error));
  std::filesystem::remove_all(dir);
}

// A workbook of one sheet as another program writes it: shared strings, and a formula shared by
// A1:A2 whose text only A1 holds.
std::vector<PackagePart> SharedFormulaPackage() {
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string pkg = "http://schemas.openxmlformats.org/package/2006/relationships";
  // The package relationship leads to the workbook, the workbook's "a" and "b" relationships lead
  // to the sheet and the shared strings, and B1's value 1 picks the second shared string. A2
  // refers to the shared formula only through si 0.
  return {
      {"_rels/.rels", head + "<Relationships xmlns=\"" + pkg + "\"><Relationship Id=\"r1\" Type=\"" + rel +
                          "/officeDocument\" Target=\"/xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", head + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                              "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"a\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels", head + "<Relationships xmlns=\"" + pkg + "\"><Relationship Id=\"a\" Type=\"" +
                                         rel +
                                         "/worksheet\" Target=\"sheets/one.xml\"/><Relationship Id=\"b\" Type=\"" +
                                         rel + "/sharedStrings\" Target=\"strings.xml\"/></Relationships>"},
      {"xl/strings.xml", head + "<sst xmlns=\"" + main + "\"><si><t>x</t></si><si><t>\xE8\xA1\xA8</t></si></sst>"},
      {"xl/sheets/one.xml", head + "<worksheet xmlns=\"" + main + "\"><sheetData>" +
                                "<row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A2\" si=\"0\">B1</f><v>1</v></c>" +
                                "<c r=\"B1\" t=\"s\"><v>1</v></c></row>" +
                                "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>2</v></c></row>" +
                                "</sheetData></worksheet>"},
  };
}

// A cell that holds a shared formula's text is not rewritten (the file would break); the others are.
TEST(Workbook, SharedFormulaMasterIsKept) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rakupo-wb3-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "s.xlsx").string();
  std::string error;
  ASSERT_TRUE(WriteZipPackage(path, SharedFormulaPackage(), error)) << error;
  TWorkbook book;
  ASSERT_TRUE(TWorkbook::Load(path, book, error)) << error;
  std::string value;
  bool lost = false;
  ASSERT_TRUE(book.Get(1, 0, value, lost));
  EXPECT_EQ(value, "\x95\x5C");  // 表 from the shared strings
  // A2 has no formula text of its own, so it reads as its cached value.
  ASSERT_TRUE(book.Get(0, 1, value, lost));
  EXPECT_EQ(value, "2");
  // Changing a cell that only refers to a shared formula is allowed and saves.
  book.Set(0, 1, "5");
  ASSERT_TRUE(book.Save(path, error)) << error;
  // A1 holds the shared formula's text, so Save fails and the error names the cell.
  book.Set(0, 0, "7");
  EXPECT_FALSE(book.Save(path, error));
  EXPECT_NE(error.find("A1"), std::string::npos) << error;
  // After the refused save, reloading shows A2 as 5 and A1 still as its cached 1.
  TWorkbook again;
  ASSERT_TRUE(TWorkbook::Load(path, again, error)) << error;
  ASSERT_TRUE(again.Get(0, 1, value, lost));
  EXPECT_EQ(value, "5");
  ASSERT_TRUE(again.Get(0, 0, value, lost));
  EXPECT_EQ(value, "1");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace raku
