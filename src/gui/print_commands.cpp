// Printing: the whole window, a picture or plain text in one job after the
// set-up dialog, and pages a script draws in printer pixels between
// プリンタ描画開始 and プリンタ描画終了.
#include "gui/print_commands.h"

#include <ctime>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "core/textutil.h"
#include "gui/canvas.h"
#include "gui/coordinates.h"
#include "gui/drawing_style.h"
#include "gui/filters.h"
#include "gui/main_window.h"
#include "gui/picture_files.h"
#include "gui/printer.h"
#include "gui/surfaces.h"
#include "gui/text_style.h"

namespace raku {

namespace {

// The printer's brush stays its own: white and solid.
const Brush kPrinterBrush{0xFFFFFF, kBrushSolid};

// The printer for commands that draw on a page: it fails unless a job has begun, so Page() is only
// reached while printing.
PrinterDevice& Printing(TRakuBase& r) {
  PrinterDevice& p = PrinterOf(r);
  if (!p.Printing()) Fail(Msg::PrinterNotPrinting);
  return p;
}

// A second job is refused before BeginJob is asked; the reason BeginJob gives becomes the error
// text.
void Begin(PrinterDevice& p, const std::string& title) {
  if (p.Printing()) Fail(Msg::PrinterAlreadyPrinting);
  std::string why;
  if (!p.BeginJob(title, why)) FailText(why);
}

void End(PrinterDevice& p) {
  std::string why;
  // A failed end raises the device's reason as the error.
  if (!p.EndJob(why)) FailText(why);
}

// The text font of the display variables at the printer's resolution
// (points are 1/72 inch; the canvas lays text out at 96 pixels an inch).
ResolvedFont PrinterFont(TRakuBase& r, const PrinterDevice& p) {
  ResolvedFont f = CurrentFont(r).Resolve();
  // 10 points at 600 dpi become 10 × 600 / 96 = 62.5, so text covers the same inches on paper as
  // on screen.
  f.points = f.points * p.Dpi() / 96.0;
  return f;
}

// The picture stretched (nearest pixels, as colour-on-colour stretching
// drops and repeats them) into (left, top, right − left, bottom − top).
void Transfer(Canvas& page, const Picture& p, int left, int top, int right, int bottom) {
  Picture stretched;
  // An empty picture or a failed stretch prints nothing; the width is right − left, so column
  // `right` itself stays blank.
  if (p.Empty() || !StretchNearest(p, right - left, bottom - top, stretched)) return;
  page.PutPicture(stretched, left, top);
}

// Scales a picture to the page (by its longer side) and prints it in one job.
void PrintScaled(TRakuBase& r, const Picture& picture, const std::string& title) {
  PrinterDevice& p = PrinterOf(r);
  // long long so that products such as h × pw cannot overflow int.
  long long w = picture.width, h = picture.height, pw = p.PageWidth(), ph = p.PageHeight();
  if (w <= 0 || h <= 0) return;
  // In integers: a real factor can lose the last pixel (640 / (640/4800)
  // gives 4799.999...).
  int right, bottom;
  // A wider picture fills the page width and keeps its proportions: 640×480 on a 4961-pixel page
  // gives right 4960 and bottom 480 × 4961 / 640 − 1 = 3719. A square or tall picture fills the
  // height instead.
  if (w > h) {
    right = static_cast<int>(pw - 1);
    bottom = static_cast<int>(h * pw / w - 1);
  } else {
    bottom = static_cast<int>(ph - 1);
    right = static_cast<int>(w * ph / h - 1);
  }
  Begin(p, title);
  Transfer(p.Page(), picture, 0, 0, right, bottom);
  End(p);
}

std::string WindowCaption(TRakuBase& r) {
  // The job title is the value of the variable 母艦 when it exists and is not empty, else らくぽ.
  THashNode* n = r.Words.FindAny(Sj("母艦"), false);
  return n && !n->Value().empty() ? n->Value() : Sj("らくぽ");
}

void CmdPrintWindow(TRakuBase& r, Args&) {
  // Cancelling the set-up dialog prints nothing; pending events run before the window's pixels are
  // read.
  if (!r.host.PrinterSetup()) return;
  r.host.ProcessEvents();
  PrintScaled(r, PictureOf(MainSurface(r)), WindowCaption(r));
}

void CmdPrintPicture(TRakuBase& r, Args& a) {
  // The name is tried first as the raw argument, then as its text, and the error names whichever
  // was tried last.
  std::string name = a.Raw(0);
  Surface s = FindSurface(r, name);
  if (s.kind != SurfaceKind::Image) {
    name = a.Text(0);
    s = FindSurface(r, name);
  }
  // Only image parts with a canvas print; any other kind gives the not-created error.
  if (s.kind != SurfaceKind::Image || !s.canvas) Fail(Msg::ObjectNotCreated, {name});
  if (!r.host.PrinterSetup()) return;
  PrintScaled(r, PictureOf(s), WindowCaption(r));
}

void CmdPrintText(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  if (!r.host.PrinterSetup()) return;
  PrinterDevice& p = PrinterOf(r);
  // The printer's own font: a plain gothic at 10 points.
  ResolvedFont font = ResolveFontDescription(Sj("ＭＳ ゴシック"), "10");
  font.points = font.points * p.Dpi() / 96.0;
  std::vector<std::string> lines;
  SplitLines(text, lines);
  Begin(p, WindowCaption(r));
  // The line step is the height of あ in the printer font, with no 1.2 factor as LineStep uses.
  int step = p.Page().TextExtent(Sj("あ"), font).height;
  int y = 0;
  for (const auto& line : lines) {
    // A new page starts when the next line would pass the bottom, never before the first line of a
    // page, so a line taller than the page still prints alone.
    if (y > 0 && y + step > p.PageHeight()) {
      std::string why;
      if (!p.NewPage(why)) FailText(why);
      y = 0;
    }
    // Colour 0 is black.
    p.Page().DrawText(0, y, line, font, 0, true);
    y += step;
  }
  End(p);
}

// The result is the string "1" when the dialog is confirmed and "0" when cancelled.
void CmdPrinterSetup(TRakuBase& r, Args&) { r.SetResult(r.host.PrinterSetup() ? "1" : "0", "s"); }
void CmdPageHeight(TRakuBase& r, Args&) { r.SetResultInt(PrinterOf(r).PageHeight()); }
void CmdPageWidth(TRakuBase& r, Args&) { r.SetResultInt(PrinterOf(r).PageWidth()); }

void CmdBeginDrawing(TRakuBase& r, Args& a) {
  std::string title = a.Text(0);
  if (title.empty()) {
    // Without a title the job is named from the local time, two-digit year down to seconds.
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char buf[40];
    std::strftime(buf, sizeof buf, "Rakupo__%y_%m_%d__%H_%M_%S", &t);
    title = buf;
  }
  Begin(PrinterOf(r), title);
}

void CmdEndDrawing(TRakuBase& r, Args&) { End(Printing(r)); }

// The pen of the figures, as the window's figures take it.
template <class F>
void Figure(TRakuBase& r, Args& a, F draw) {
  // Points 0 and 1 of the arguments are the two corners, passed to the drawing as read.
  PrinterDevice& p = Printing(r);
  int x1, y1, x2, y2;
  ReadPoint(r, a, 0, x1, y1);
  ReadPoint(r, a, 1, x2, y2);
  draw(p.Page(), CurrentPen(r), x1, y1, x2, y2);
}

void CmdPrinterLine(TRakuBase& r, Args& a) {
  Figure(r, a,
         [](Canvas& c, const Pen& pen, int x1, int y1, int x2, int y2) { c.Line(pen, kPrinterBrush, x1, y1, x2, y2); });
}

void CmdPrinterRectangle(TRakuBase& r, Args& a) {
  Figure(r, a, [](Canvas& c, const Pen& pen, int x1, int y1, int x2, int y2) {
    c.Rectangle(pen, kPrinterBrush, x1, y1, x2, y2);
  });
}

void CmdPrinterEllipse(TRakuBase& r, Args& a) {
  Figure(r, a, [](Canvas& c, const Pen& pen, int x1, int y1, int x2, int y2) {
    c.Ellipse(pen, kPrinterBrush, x1, y1, x2, y2);
  });
}

void CmdPrinterText(TRakuBase& r, Args& a) {
  PrinterDevice& p = Printing(r);
  // Tabs are expanded to the tab width first, and the font is the display variables' scaled to the
  // printer.
  std::string text = ExpandTabs(a.Text(0), TabWidth(r));
  int x, y;
  ReadPoint(r, a, 1, x, y);
  p.Page().DrawText(x, y, text, PrinterFont(r, p), CurrentTextColour(r), true);
}

void CmdPrinterPicture(TRakuBase& r, Args& a) {
  PrinterDevice& p = Printing(r);
  Picture picture = LoadPicture(r, a.Text(0));
  // The four values are passed on as left, top, right and bottom.
  auto k = ReadRect(r, a, 1);
  Transfer(p.Page(), picture, k[0], k[1], k[2], k[3]);
}

void CmdPrinterTextWidth(TRakuBase& r, Args& a) {
  PrinterDevice& p = PrinterOf(r);
  std::string text = a.Text(0);
  // It is measured on a throw-away 1×1 canvas, so it works without a running job (PrinterOf, not
  // Printing).
  r.SetResultInt(NewCanvas(1, 1, 0xFFFFFF)->TextExtent(text, PrinterFont(r, p)).width);
}

void CmdPrinterTextHeight(TRakuBase& r, Args& a) {
  PrinterDevice& p = PrinterOf(r);
  std::string text = a.Text(0);
  r.SetResultInt(NewCanvas(1, 1, 0xFFFFFF)->TextExtent(text, PrinterFont(r, p)).height);
}

const CommandRow kCommands[] = {
    {"母艦印刷", "", "母艦の絵を印刷する", CmdPrintWindow},
    {"イメージ印刷", "?を", "イメージ部品Aの絵を印刷する", CmdPrintPicture},
    {"簡易印刷", "?を", "文字列を一行ずつ印刷する", CmdPrintText},
    {"プリンタ設定", "", "プリンタの設定ダイアログを出す。決定で1、取消で0", CmdPrinterSetup},
    {"用紙縦サイズ取得", "", "用紙の高さをプリンタのピクセルで得る", CmdPageHeight},
    {"用紙横サイズ取得", "", "用紙の幅をプリンタのピクセルで得る", CmdPageWidth},
    {"プリンタ描画開始", "?で", "題名Aで印刷を始める", CmdBeginDrawing},
    {"プリンタ描画終了", "", "印刷を終えてプリンタへ送る", CmdEndDrawing},
    {"プリンタ線", "?から,?へ", "用紙の(x1,y1)から(x2,y2)へ線を引く", CmdPrinterLine},
    {"プリンタ四角形", "?から,?へ", "用紙の(x1,y1)から(x2,y2)へ四角形を描く", CmdPrinterRectangle},
    {"プリンタ円形", "?から,?へ", "用紙の(x1,y1)から(x2,y2)を囲む円を描く", CmdPrinterEllipse},
    {"プリンタ文字描画", "?を,?へ", "用紙の(x,y)へ文字を描く", CmdPrinterText},
    {"プリンタ画像描画", "?を,?へ", "画像Aを用紙の範囲(x1,y1,x2,y2)へ拡大縮小して描く", CmdPrinterPicture},
    {"プリンタ文字幅取得", "?の", "文字列の幅をプリンタのピクセルで得る", CmdPrinterTextWidth},
    {"プリンタ文字高取得", "?の", "文字列の高さをプリンタのピクセルで得る", CmdPrinterTextHeight},
};

}  // namespace

const Family kPrintFamily = {"printing", kCommands, {}};

}  // namespace raku
