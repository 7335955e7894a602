// Table texts in other forms: tab-separated text and an HTML table.
#include "core/args.h"
#include "core/raku.h"
#include "text/table_convert.h"
#include "text/table_common.h"

namespace raku {

namespace {

void CmdToTsv(TRakuBase& r, Args& a) {
  TCsvDb t = LoadTable(a.Text(0), false);
  r.SetResult(t.ToTsv(), "s");
}

void CmdToCsv(TRakuBase& r, Args& a) {
  TCsvDb t;
  t.LoadTsv(a.Text(0));
  r.SetResult(t.ToCsv(), "s");
}

// Cell texts go into the HTML as they are, so cells may hold markup.
void CmdHtmlTable(TRakuBase& r, Args& a) {
  TCsvDb t = LoadTable(a.Text(0), false);
  std::string attributes = a.Text(1);
  const std::size_t n = t.ColCount();
  std::string out = "<TABLE " + attributes + ">\r\n";
  for (const TCsvCells& row : t.Rows) {
    out += "<TR>";
    for (std::size_t c = 0; c < n; ++c) {
      out += "<TD>";
      if (c < row.size()) out += row[c];
      out += "</TD>";
    }
    out += "</TR>\r\n";
  }
  out += "</TABLE>";
  r.SetResult(std::move(out), "s");
}

const CommandRow kCommands[] = {
    {"タブ区切りに変換", "?を", "CSV形式の表?をタブ区切りに変換する", CmdToTsv},
    {"カンマ区切りに変換", "?を", "タブ区切りの表?をCSV形式に変換する", CmdToCsv},
    {"テーブルタグで囲む", "?を,?で", "表?をHTMLのTABLEタグ(属性?)で囲む", CmdHtmlTable},
};

}  // namespace

const Family kTableConvertFamily = {"table conversion", kCommands, {}};

}  // namespace raku
