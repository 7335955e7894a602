#include "automation/workbook.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace raku {
namespace {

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
  for (const Case& c : cases) EXPECT_EQ(SerialDateText(c.serial, c.date1904), c.text) << static_cast<double>(c.serial);
}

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
    EXPECT_EQ(c.formula ? v.formulaText : v.value, c.stored) << c.text;
  }
}

// Cells set out of order, then one emptied, survive a save and a load in the right places.
TEST(Workbook, SaveAndLoadKeepsCells) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rakupo-wb-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "t.xlsx").string();
  TWorkbook book = TWorkbook::New();
  book.Set(2, 5, "c6");
  book.Set(0, 5, "a6");
  book.Set(27, 0, "AB1");
  book.Set(1, 0, "3.25");
  book.Set(0, 0, "gone");
  std::string error;
  ASSERT_TRUE(book.Save(path, error)) << error;
  book.Set(0, 0, "");
  book.Set(1, 5, "\x95\x5C");  // 表 (Shift-JIS), between two cells of its row
  ASSERT_TRUE(book.Save(path, error)) << error;

  TWorkbook loaded;
  ASSERT_TRUE(TWorkbook::Load(path, loaded, error)) << error;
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

}  // namespace
}  // namespace raku
