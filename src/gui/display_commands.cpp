// 表示 writes text on the main window (or to the file named by 表示出力先);
// 画面クリア, 移動 and センタリング act on its canvas and text cursor; the
// display variables are read each time something is drawn.
#include "gui/display_commands.h"

#include <cmath>
#include <fstream>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "core/textutil.h"
#include "gui/colour.h"
#include "gui/coordinates.h"
#include "gui/main_window.h"
#include "gui/text_style.h"
#include "os/ospath.h"

namespace raku {

namespace {

// Appends the text as one line to the output file, or starts the file.
void DisplayToFile(const std::string& path, const std::string& text) {
  std::ofstream out(ToOsPath(path), std::ios::binary | std::ios::app);
  if (!out) Fail(Msg::FileMissing, {path});
  out << text << "\r\n";
}

// Draws the lines from the text cursor down, each centred in the window's
// width when `centreIn` is above 0, and leaves the cursor below them.
void DrawLines(MainWindow& w, const std::vector<std::string>& lines, const TextFont& font, std::uint32_t colour,
               int centreIn) {
  Canvas& canvas = w.TheCanvas();
  ResolvedFont f = font.Resolve();
  int step = LineStep(canvas, f);
  int y = w.CursorY();
  for (const auto& line : lines) {
    // A line wholly below or above the canvas cannot show, now or after
    // the canvas grows: only the cursor moves. (A long run of output in the
    // terminal costs no drawing once it has left the canvas.)
    if (y < canvas.Height() && y + 2 * step > 0) {
      int x = w.CursorX();
      if (centreIn > 0) x = (centreIn - canvas.TextExtent(line, f).width) / 2;
      canvas.DrawText(x, y, line, f, colour);
    }
    y += step;
  }
  w.CursorY() = y;
}

void CmdDisplay(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  static const std::string& kTarget = Sj("表示出力先");
  if (THashNode* target = r.Words.FindAny(kTarget, false); target && !target->Value().empty()) {
    const std::string& path = target->Value();
    if (!r.CheckWriteAccess(path, Text(Msg::AskWrite, {path}))) DisplayToFile(path, text);
    return;
  }
  std::string expanded = text.size() <= 4096 ? ExpandTabs(text, TabWidth(r)) : CutBytes(text, 4096);
  std::vector<std::string> lines;
  SplitLines(expanded, lines);
  if (lines.empty()) return;
  r.host.DisplayLines(lines);
  MainWindow& w = MainWindowOf(r);
  int centreIn = w.centring ? w.ClientWidth() : 0;
  w.Draw([lines = std::move(lines), font = CurrentFont(r), colour = CurrentTextColour(r), centreIn](MainWindow& w) {
    DrawLines(w, lines, font, colour, centreIn);
  });
}

void CmdClearScreen(TRakuBase& r, Args& a) {
  MainWindow& w = MainWindowOf(r);
  w.Clear(a.Omitted() ? w.background : ColourNumber(a.Text(0)));
}

void CmdMoveTo(TRakuBase& r, Args& a) {
  int x, y;
  ReadPoint(r, a, 0, x, y);
  MainWindowOf(r).Draw([x, y](MainWindow& w) {
    w.CursorX() = x;
    w.CursorY() = y;
  });
}

void CmdCentring(TRakuBase& r, Args&) { MainWindowOf(r).centring = true; }
void CmdCentringOff(TRakuBase& r, Args&) { MainWindowOf(r).centring = false; }

const CommandRow kCommands[] = {
    {"表示", "?と", "文字列を母艦に表示する", CmdDisplay},
    {"移動", "?へ", "表示する位置を座標(x,y)へ移す", CmdMoveTo},
    {"画面クリア", "?で", "母艦を色で塗りつぶし表示位置を(10,10)に戻す。省略時は背景色", CmdClearScreen},
    {"センタリング", "", "表示を母艦の中央に揃える", CmdCentring},
    {"センタリング解除", "", "表示の中央揃えをやめる", CmdCentringOff},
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

ResolvedFont TextFontOf(TRakuBase& r) { return CurrentFont(r).Resolve(); }

std::uint32_t TextColourOf(TRakuBase& r) { return ColourNumber(VariableText(r, "文字色")); }

}  // namespace raku
