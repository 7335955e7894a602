// Column statistics of a table (表最大値, 表最小値, 表合計, 表平均値) and its
// row and column counts.
#include "core/args.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "core/raku.h"
#include "text/table_stats.h"
#include "text/table_common.h"

namespace raku {

namespace {

// The table of slot 0 and the column of slot 1 (a whole number, 0 or more).
std::size_t StatsColumn(TRakuBase& r, Args& a, const char* nameUtf8, TCsvDb& table) {
  table = LoadTable(a.Text(0), HeaderOn(r));
  std::int64_t col = ColumnAsIntegerText(a.Text(1));
  if (col < 0) Fail(Msg::BadArguments, {Utf8ToSjis(nameUtf8)});
  return static_cast<std::size_t>(col);
}

void CmdMax(TRakuBase& r, Args& a) {
  TCsvDb t;
  std::size_t col = StatsColumn(r, a, "表最大値", t);
  long double best = 0;
  for (std::size_t row = t.FirstDataRow(); row < t.RowCount(); ++row) {
    long double x = ToNumber(t.Cell(col, row));  // an empty cell counts as 0
    if (row == t.FirstDataRow() || x > best) best = x;
  }
  r.SetResultNumber(best);
}

void CmdMin(TRakuBase& r, Args& a) {
  TCsvDb t;
  std::size_t col = StatsColumn(r, a, "表最小値", t);
  long double best = 0;
  for (std::size_t row = t.FirstDataRow(); row < t.RowCount(); ++row) {
    std::string cell = t.Cell(col, row);
    if (row == t.FirstDataRow()) {
      best = ToNumber(cell);
    } else if (!cell.empty()) {  // later empty cells are left out
      best = std::min(best, ToNumber(cell));
    }
  }
  r.SetResultNumber(best);
}

long double ColumnSum(const TCsvDb& t, std::size_t col) {
  long double sum = 0;
  for (std::size_t row = t.FirstDataRow(); row < t.RowCount(); ++row) sum += ToNumber(t.Cell(col, row));
  return sum;
}

void CmdSum(TRakuBase& r, Args& a) {
  TCsvDb t;
  std::size_t col = StatsColumn(r, a, "表合計", t);
  r.SetResultNumber(ColumnSum(t, col));
}

void CmdAverage(TRakuBase& r, Args& a) {
  TCsvDb t;
  std::size_t col = StatsColumn(r, a, "表平均値", t);
  std::size_t rows = t.RowCount() > t.FirstDataRow() ? t.RowCount() - t.FirstDataRow() : 0;
  // A table without data rows (empty, or only its header) averages to 0.
  r.SetResultNumber(rows == 0 ? 0 : ColumnSum(t, col) / static_cast<long double>(rows));
}

void CmdRowCount(TRakuBase& r, Args& a) {
  TCsvDb t = LoadTable(a.Text(0), HeaderOn(r));
  std::size_t rows = t.RowCount() > t.FirstDataRow() ? t.RowCount() - t.FirstDataRow() : 0;
  r.SetResultInt(static_cast<std::int64_t>(rows));
}

void CmdColCount(TRakuBase& r, Args& a) {
  TCsvDb t = LoadTable(a.Text(0), false);
  r.SetResultInt(static_cast<std::int64_t>(t.ColCount()));
}

const CommandRow kCommands[] = {
    {"表最大値", "?の,?列目の", "表?の?列目の最大値を返す", CmdMax},
    {"表最小値", "?の,?列目の", "表?の?列目の最小値を返す", CmdMin},
    {"表合計", "?の,?列目の", "表?の?列目の合計を返す", CmdSum},
    {"表平均値", "?の,?列目の", "表?の?列目の平均値を返す", CmdAverage},
    {"表行数", "?の", "表?の行数を返す(表フィールド名がオンなら先頭行を除く)", CmdRowCount},
    {"表列数", "?の", "表?の列数を返す", CmdColCount},
};

}  // namespace

const Family kTableStatsFamily = {"table statistics", kCommands, {}};

}  // namespace raku
