// The spreadsheet commands. There is no spreadsheet program to drive, so a
// workbook lives in the interpreter: エクセル起動 starts a new one of one
// sheet, エクセル開く reads a file into it, エクセル設定 and エクセル得る work
// on the active sheet, エクセル保存 writes the package back (see workbook.h).
// Printing and macros have nothing to run them and fail.
#include "automation/spreadsheet_commands.h"

#include <memory>
#include <optional>

#include "automation/workbook.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/errors.h"
#include "core/file_search.h"
#include "core/raku.h"
#include "os/ospath.h"
#include "system/store_text.h"

namespace raku {

namespace {

// A sheet has this many columns and rows.
constexpr std::int64_t kMaxColumns = 16384;
constexpr std::int64_t kMaxRows = 1048576;

[[noreturn]] void FailExcel(const std::string& detail) { FailText(RawText(Msg::ExcelError) + detail); }

struct SpreadsheetState {
  std::optional<TWorkbook> book;
};

TWorkbook& Book(TRakuBase& r) {
  SpreadsheetState& s = r.FamilyState<SpreadsheetState>();
  if (!s.book) FailExcel(RawText(Msg::ExcelNotStarted));
  return *s.book;
}

bool EndsWithNoCase(const std::string& s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i]) return false;
  return true;
}

struct Cell {
  std::uint32_t col, row;
};

// The cell argument "(x,y)": a variable's value, a literal's text, or the
// text as written; inside its parentheses two values, each evaluated as a
// number and truncated toward zero. x is the column, y the row, from 0.
Cell ReadCell(TRakuBase& r, Args& a, std::size_t i) {
  std::string text;
  THashNode* var = a.RawIsLiteral(i) ? nullptr : r.Words.FindAny(a.Raw(i), false);
  if (a.RawIsLiteral(i) || (var && var->Kind == KindVariable))
    text = a.Text(i);
  else
    text = a.Raw(i);
  if (text.size() >= 2 && text.front() == '`' && text.back() == '`') text = text.substr(1, text.size() - 2);
  text = TrimBlankStr(text);
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t p = 0; p <= text.size(); ++p) {
    if (p == text.size() || text[p] == ',') {
      parts.push_back(TrimBlankStr(text.substr(start, p - start)));
      start = p + 1;
    }
  }
  if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) Fail(Msg::CoordinateError);
  std::int64_t x = TruncInt(ToNumber(r.EvalValue(parts[0])));
  std::int64_t y = TruncInt(ToNumber(r.EvalValue(parts[1])));
  if (x < 0 || y < 0 || x >= kMaxColumns || y >= kMaxRows)
    FailExcel(Text(Msg::ExcelCellOutOfRange, {IntText(x), IntText(y)}));
  return {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
}

void CmdStart(TRakuBase& r, Args&) { r.FamilyState<SpreadsheetState>().book = TWorkbook::New(); }

// エクセル開く: .xlsx, or a CSV text (any other name is read as CSV when it
// is no zip package).
void CmdOpen(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  Book(r);
  std::string path = FindFileForReading(r, name);
  if (!FileExists(path)) Fail(Msg::FileMissing, {name});
  std::string error;
  TWorkbook opened;
  if (EndsWithNoCase(name, ".csv")) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) Fail(Msg::FileReadWriteFailed, {name});
    opened = TWorkbook::FromCsv(bytes);
  } else if (!TWorkbook::Load(ToOsPath(path), opened, error)) {
    FailExcel(Text(Msg::ExcelNotWorkbook, {name, Utf8ToSjis(error)}));
  }
  r.FamilyState<SpreadsheetState>().book = std::move(opened);
}

void CmdSave(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  TWorkbook& book = Book(r);
  if (!EndsWithNoCase(name, ".xlsx")) FailExcel(Text(Msg::ExcelSaveXlsxOnly, {name}));
  if (r.CheckWriteAccess(name, Text(Msg::AskWrite, {name}))) return;
  std::string error;
  if (!book.Save(ToOsPath(name), error)) FailExcel(Text(Msg::ExcelSaveFailed, {name, FromOsPath(error)}));
}

void CmdSaveCsv(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  TWorkbook& book = Book(r);
  if (r.CheckWriteAccess(name, Text(Msg::AskWrite, {name}))) return;
  bool lost = false;
  std::string csv = book.ActiveSheetCsv(lost);
  if (lost) r.Caution(RawText(Msg::ExcelCharsLost));
  if (!WriteFileBytes(name, csv)) FailExcel(Text(Msg::ExcelSaveFailed, {name, ""}));
}

// エクセル終了: the workbook is dropped unsaved.
void CmdQuit(TRakuBase& r, Args&) {
  Book(r);
  r.FamilyState<SpreadsheetState>().book.reset();
}

void CmdSet(TRakuBase& r, Args& a) {
  TWorkbook& book = Book(r);
  Cell cell = ReadCell(r, a, 0);
  book.Set(cell.col, cell.row, a.Text(1));
}

void CmdGet(TRakuBase& r, Args& a) {
  TWorkbook& book = Book(r);
  Cell cell = ReadCell(r, a, 0);
  std::string name = VariableNameIn(a, 1);
  if (!r.Words.FindAny(name, false)) Fail(Msg::WordNotDefined, {name});
  std::string value;
  bool lost = false;
  if (!book.Get(cell.col, cell.row, value, lost))
    FailExcel(Text(Msg::ExcelNoCachedResult, {IntText(cell.col), IntText(cell.row)}));
  if (lost) r.Caution(RawText(Msg::ExcelCharsLost));
  StoreText(r, name, std::move(value));
}

void CmdPrint(TRakuBase&, Args&) { FailExcel(Text(Msg::ExcelNotAvailable, {Sj("エクセル印刷")})); }
void CmdMacro(TRakuBase&, Args&) { FailExcel(Text(Msg::ExcelNotAvailable, {Sj("エクセルマクロ実行")})); }

const CommandRow kSpreadsheetCommands[] = {
#define RAKUPO_TABLE_FILE "automation/spreadsheet_commands.inc"
#include "core/handler_rows.inc"
};

// ---- the word processor

template <const char* Name>
void WordUnavailable(TRakuBase&, Args&) {
  FailText(RawText(Msg::WordError) + Text(Msg::WordNotAvailable, {Sj(Name)}));
}

constexpr char kWordStart[] = "ワード起動";
constexpr char kWordOpen[] = "ワード開く";
constexpr char kWordSave[] = "ワード保存";
constexpr char kWordQuit[] = "ワード終了";
constexpr char kWordPrint[] = "ワード印刷";
constexpr char kWordBookmark[] = "ワードブックマーク設定";
constexpr char kWordInsert[] = "ワード文字挿入";
constexpr char kWordBody[] = "ワード本文を得る";
constexpr char kWordMacro[] = "ワードマクロ実行";

const CommandRow kWordCommands[] = {
#define RAKUPO_TABLE_FILE "automation/word_commands.inc"
#include "core/handler_rows.inc"
};

}  // namespace

const Family kSpreadsheetFamily = {"spreadsheet", kSpreadsheetCommands, {}};
const Family kWordProcessorFamily = {"word processor", kWordCommands, {}};

}  // namespace raku
