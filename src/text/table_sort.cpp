// Sorting a table by one column (bytes, numbers, dates, dictionary order)
// and reversing its rows; the header row stays first.
#include "core/args.h"
#include "base/encoding.h"
#include "core/raku.h"
#include "text/table_sort.h"
#include "text/table_common.h"

namespace raku {

namespace {

// The table is loaded with the 表フィールド名 setting, and the column must be 0 or more or the command
// fails naming itself. A number converter is passed only by the date sort, so the other sorts
// leave it null.
void SortTable(TRakuBase& r, Args& a, const char* nameUtf8, TCsvOrder order,
               long double (*numberOf)(std::string_view) = nullptr) {
  TCsvDb t = LoadTable(a.Text(0), HeaderOn(r));
  std::int64_t col = ColumnAsIntegerText(a.Text(1));
  if (col < 0) Fail(Msg::BadArguments, {Utf8ToSjis(nameUtf8)});
  t.Sort(static_cast<std::size_t>(col), order, numberOf);
  r.SetResult(t.ToCsv(), "s");
}

void CmdSortBytes(TRakuBase& r, Args& a) { SortTable(r, a, "表ソート", TCsvOrder::Bytes); }
void CmdSortNumbers(TRakuBase& r, Args& a) { SortTable(r, a, "表数値ソート", TCsvOrder::Numbers); }
// Dates sort as numbers: DateNumber turns each cell into the number that is compared.
void CmdSortDates(TRakuBase& r, Args& a) { SortTable(r, a, "表日付ソート", TCsvOrder::Numbers, DateNumber); }
void CmdSortDictionary(TRakuBase& r, Args& a) { SortTable(r, a, "表辞書順ソート", TCsvOrder::Dictionary); }

void CmdReverse(TRakuBase& r, Args& a) {
  // The header setting at load decides whether the first row counts as data for ReverseData.
  TCsvDb t = LoadTable(a.Text(0), HeaderOn(r));
  t.ReverseData();
  r.SetResult(t.ToCsv(), "s");
}

const CommandRow kCommands[] = {
    {"表ソート", "?の,?列目を", "表?の?列目で並べ替える(文字コード順)", CmdSortBytes},
    {"表数値ソート", "?の,?列目を", "表?の?列目の数値で並べ替える", CmdSortNumbers},
    {"表日付ソート", "?の,?列目を", "表?の?列目の日付で並べ替える", CmdSortDates},
    {"表辞書順ソート", "?の,?列目を", "表?の?列目で辞書順に並べ替える", CmdSortDictionary},
    {"表反転", "?の", "表?の行の順番を逆にする", CmdReverse},
};

}  // namespace

const Family kTableSortFamily = {"table sort", kCommands, {}};

}  // namespace raku
