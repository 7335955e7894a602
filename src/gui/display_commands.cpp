// 表示 writes text on the main window (or to the file named by 表示出力先),
// and the display variables that drawing reads each time.
#include <fstream>

#include "core/args.h"
#include "base/encoding.h"
#include "os/ospath.h"
#include "core/raku.h"
#include "base/sjis.h"
#include "core/textutil.h"
#include "gui/display_commands.h"

namespace raku {

namespace {

// Appends the text as one line to the output file, or starts the file.
void DisplayToFile(const std::string& path, const std::string& text) {
  std::ofstream out(ToOsPath(path), std::ios::binary | std::ios::app);
  if (!out) Fail(Msg::FileMissing, {path});
  out << text << "\r\n";
}

void CmdDisplay(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  static const std::string& kTarget = Sj("表示出力先");
  if (THashNode* target = r.Words.FindAny(kTarget, false); target && !target->Value().empty()) {
    const std::string& path = target->Value();
    if (!r.CheckWriteAccess(path, Text(Msg::AskWrite, {path}))) DisplayToFile(path, text);
    return;
  }
  std::string expanded = text.size() <= 4096 ? ExpandTabs(text, TabWidth(r)) : text.substr(0, 4096);
  std::vector<std::string> lines;
  SplitLines(expanded, lines);
  if (!lines.empty()) r.host.DisplayLines(lines);
}

const CommandRow kCommands[] = {
    {"表示", "?と", "文字列を母艦に表示する", CmdDisplay},
};

const VariableRow kVariables[] = {
    {"表示出力先", "", "表示命令の出力先ファイル。空なら母艦に表示するs", false},
    {"文字色", "0", "表示する文字の色e", false},
    {"文字サイズ", "12", "表示する文字の大きさe", false},
    {"文字書体", "ＭＳ ゴシック", "表示する文字の書体s", false},
    {"ペン色", "0", "図形の線の色e", false},
    {"ペン太さ", "2", "図形の線の太さe", false},
    {"塗り色", "0", "図形の塗りつぶしの色e", false},
    {"タブ文字の個数", "8", "表示でタブを展開する幅e", false},
};

}  // namespace

const Family kDisplayFamily = {"display", kCommands, kVariables};

}  // namespace raku
