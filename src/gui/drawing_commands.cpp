// Figures on the main window's canvas and on pictures, the pen and brush
// styles, single pixels, pictures shown at the text cursor, and the fades.
#include "gui/drawing_commands.h"

#include <chrono>
#include <thread>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "core/textutil.h"
#include "gui/canvas.h"
#include "gui/colour.h"
#include "gui/coordinates.h"
#include "gui/drawing_style.h"
#include "gui/filters.h"
#include "gui/main_window.h"
#include "gui/picture_files.h"
#include "gui/surfaces.h"

namespace raku {

namespace {

// The canvas a figure goes on, drawn on through `figure`, then shown.
template <class F>
void OnSurface(const Surface& s, F figure) {
  // s.canvas must not be null, because nothing here checks it. The changed callback, when the
  // surface has one, makes the new figure show.
  figure(*s.canvas);
  if (s.changed) s.changed();
}

// A figure's two corners: two points, or (first left out) one rectangle.
std::array<int, 4> Corners(TRakuBase& r, Args& a, std::size_t from, bool firstOmitted) {
  // With the start point left out, the slot of the second point is read as one four-number
  // rectangle, so 四角形 with only (10,20,30,40) draws from (10,20) to (30,40).
  if (firstOmitted) return ReadRect(r, a, from + 1);
  int x1, y1, x2, y2;
  ReadPoint(r, a, from, x1, y1);
  ReadPoint(r, a, from + 1, x2, y2);
  return {x1, y1, x2, y2};
}

// Each line that is not blank holds one point. Lines of only spaces or tabs are skipped. A line
// whose coordinates do not come to exactly two numbers fails with BadCoordinate, and values are
// narrowed to int.
Points ReadPoints(TRakuBase& r, const std::string& text) {
  std::vector<std::string> lines;
  SplitLines(text, lines);
  Points points;
  for (const auto& line : lines) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::vector<std::int64_t> v = CoordinatesOfText(r, line);
    if (v.size() != 2) Fail(Msg::BadCoordinate);
    points.emplace_back(static_cast<int>(v[0]), static_cast<int>(v[1]));
  }
  return points;
}

// ---- figures on the main window
void CmdLine(TRakuBase& r, Args& a) {
  int x1, y1, x2, y2;
  // The end point is always argument 1. The start is argument 0, or the main window's text
  // position when that argument was left out.
  ReadPoint(r, a, 1, x2, y2);
  if (a.Omitted()) {
    MainWindow& w = MainWindowOf(r);
    x1 = w.TextX();
    y1 = w.TextY();
  } else {
    ReadPoint(r, a, 0, x1, y1);
  }
  // The pen and brush are read from the display variables and the style state at draw time, so the
  // figure uses the values as they stand now.
  OnSurface(MainSurface(r), [&](Canvas& c) { c.Line(CurrentPen(r), CurrentBrush(r), x1, y1, x2, y2); });
}

void CmdRectangle(TRakuBase& r, Args& a) {
  auto k = Corners(r, a, 0, a.Omitted());
  OnSurface(MainSurface(r), [&](Canvas& c) { c.Rectangle(CurrentPen(r), CurrentBrush(r), k[0], k[1], k[2], k[3]); });
}

void CmdEllipse(TRakuBase& r, Args& a) {
  auto k = Corners(r, a, 0, a.Omitted());
  OnSurface(MainSurface(r), [&](Canvas& c) { c.Ellipse(CurrentPen(r), CurrentBrush(r), k[0], k[1], k[2], k[3]); });
}

void CmdRoundRect(TRakuBase& r, Args& a) {
  auto k = Corners(r, a, 0, a.Omitted());
  int cw, ch;
  // The corner size is argument 2 whether or not the start point was left out, because an omitted
  // start moves the rectangle into argument 1.
  ReadPoint(r, a, 2, cw, ch);
  OnSurface(MainSurface(r),
            [&](Canvas& c) { c.RoundRect(CurrentPen(r), CurrentBrush(r), k[0], k[1], k[2], k[3], cw, ch); });
}

void CmdPolygon(TRakuBase& r, Args& a) {
  Points points = ReadPoints(r, a.Text(0));
  // Fewer than three points fails before anything is drawn.
  if (points.size() < 3) Fail(Msg::PolygonTooFew);
  OnSurface(MainSurface(r), [&](Canvas& c) { c.Polygon(CurrentPen(r), CurrentBrush(r), points); });
}

// ---- figures on a picture (the part named first)
void CmdLineOn(TRakuBase& r, Args& a) {
  // Argument 0 names the picture, so every coordinate here starts one slot later than in the main
  // window commands.
  Surface s = PictureSurface(r, a.Text(0));
  int x1, y1, x2, y2;
  ReadPoint(r, a, 1, x1, y1);
  ReadPoint(r, a, 2, x2, y2);
  OnSurface(s, [&](Canvas& c) { c.Line(CurrentPen(r), CurrentBrush(r), x1, y1, x2, y2); });
}

void CmdRectangleOn(TRakuBase& r, Args& a) {
  Surface s = PictureSurface(r, a.Text(0));
  // No rectangle form exists on a picture: the corners are always two points, and argument 3 then
  // holds the corner size.
  auto k = Corners(r, a, 1, false);
  OnSurface(s, [&](Canvas& c) { c.Rectangle(CurrentPen(r), CurrentBrush(r), k[0], k[1], k[2], k[3]); });
}

void CmdEllipseOn(TRakuBase& r, Args& a) {
  Surface s = PictureSurface(r, a.Text(0));
  auto k = Corners(r, a, 1, false);
  OnSurface(s, [&](Canvas& c) { c.Ellipse(CurrentPen(r), CurrentBrush(r), k[0], k[1], k[2], k[3]); });
}

void CmdRoundRectOn(TRakuBase& r, Args& a) {
  Surface s = PictureSurface(r, a.Text(0));
  auto k = Corners(r, a, 1, false);
  int cw, ch;
  ReadPoint(r, a, 3, cw, ch);
  OnSurface(s, [&](Canvas& c) { c.RoundRect(CurrentPen(r), CurrentBrush(r), k[0], k[1], k[2], k[3], cw, ch); });
}

void CmdPolygonOn(TRakuBase& r, Args& a) {
  Surface s = PictureSurface(r, a.Text(0));
  Points points = ReadPoints(r, a.Text(1));
  if (points.size() < 3) Fail(Msg::PolygonDrawTooFew);
  OnSurface(s, [&](Canvas& c) { c.Polygon(CurrentPen(r), CurrentBrush(r), points); });
}

// ---- pixels
// The canvas of a part named by argument 0, or the main window's when it
// was left out.
Surface PixelSurface(TRakuBase& r, Args& a) {
  // An omitted part means the main window. A name that finds no surface fails with
  // ObjectNotCreated.
  if (a.Omitted()) return MainSurface(r);
  std::string name = a.Text(0);
  Surface s = FindSurface(r, name);
  if (s.kind == SurfaceKind::None) Fail(Msg::ObjectNotCreated, {name});
  return s;
}

void CmdSetPixel(TRakuBase& r, Args& a) {
  Surface s = PixelSurface(r, a);
  int x, y;
  ReadPoint(r, a, 1, x, y);
  // A part that exists but has no canvas is skipped quietly, after its coordinates have been read
  // and checked. The dot takes the pen colour.
  if (!s.canvas) return;  // a part without a canvas: nothing to set
  OnSurface(s, [&](Canvas& c) { c.SetPixel(x, y, CurrentPen(r).colour); });
}

void CmdPixelColour(TRakuBase& r, Args& a) {
  Surface s = PixelSurface(r, a);
  int x, y;
  ReadPoint(r, a, 1, x, y);
  // A point off the canvas, or a part without a canvas, returns without setting a result, so それ
  // keeps its previous value.
  if (!s.canvas || x < 0 || y < 0 || x >= s.canvas->Width() || y >= s.canvas->Height()) return;
  r.SetResultInt(s.canvas->PixelAt(x, y));
}

// ---- pictures at the text cursor
void ShowPicture(TRakuBase& r, const Picture& p) {
  MainWindow& w = MainWindowOf(r);
  // Centring and the centred left edge are fixed when the command runs, not when the queued draw
  // does. For example, a 640-wide window and a 200-wide picture give a left edge of 220; a picture
  // wider than the window gets a negative one.
  bool centred = w.centring;
  int left = (w.ClientWidth() - p.width) / 2;
  w.Draw([p, centred, left](MainWindow& w) {
    w.TheCanvas().PutPicture(p, centred ? left : w.CursorX(), w.CursorY());
    w.TheCanvas().formatBits = 24;
    // The text cursor drops by the picture's height, so the next 表示 or picture goes below it.
    w.CursorY() += p.height;
  });
}

void CmdShowPicture(TRakuBase& r, Args& a) { ShowPicture(r, LoadPicture(r, a.Text(0))); }

void CmdShowPictureScaled(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  Picture p = LoadPicture(r, name);
  int width, height;
  ReadPoint(r, a, 1, width, height);
  // A width or height of zero or less fails with BadArguments naming the command.
  if (width <= 0 || height <= 0) Fail(Msg::BadArguments, {Sj("画像拡大表示")});
  Picture scaled;
  // Resample also returns false for an empty source or when the output cannot be made; either case
  // is reported as an unreadable picture.
  if (!Resample(p, width, height, scaled)) Fail(Msg::PictureUnreadable, {name});
  ShowPicture(r, scaled);
}

void CmdRepaint(TRakuBase& r, Args&) {
  // Marks the main window as changed, then handles pending events so that what was drawn shows
  // before the script goes on.
  MainWindowOf(r).Changed();
  r.host.ProcessEvents();
}

// ---- styles
int StyleIndex(const std::string& name, std::initializer_list<const char*> names) {
  // Returns the name's position in the list, comparing against each name after Sj. A name not in
  // the list gives 0, which is the solid style. Both lists follow the order of the PenStyle and
  // BrushStyle enums.
  int i = 0;
  for (const char* n : names) {
    if (name == Sj(n)) return i;
    ++i;
  }
  return 0;
}

void CmdPenStyle(TRakuBase& r, Args& a) {
  StylesOf(r).pen = StyleIndex(a.Text(0), {"実線", "破線", "点線", "点破線", "点々破線", "透明"});
}

void CmdBrushStyle(TRakuBase& r, Args& a) {
  StylesOf(r).brush =
      StyleIndex(a.Text(0), {"べた", "透明", "横線", "縦線", "左斜め線", "右斜め線", "十字線", "斜め十字線"});
}

// ---- fades: the canvas picture (a window's frame cannot be read back on
// every desktop), bytes capped or raised step by step.
void Fade(TRakuBase& r, Args& a, bool out) {
  // A speed of zero or less skips the waits between steps.
  std::int64_t speed = a.Int(0);
  Surface s = MainSurface(r);
  Picture p = WithBits(PictureOf(s), 24);
  // There are 26 steps. Fading out lowers every byte above the limit, which goes 255, 245 and on
  // down to 5. Fading in raises every byte below the limit, which goes 0, 10 and on up to 250.
  // Because the limit moves one way only, capping the same buffer step after step gives the same
  // result as capping the first picture at each limit.
  for (int step = 0; step < 26; ++step) {
    int limit = out ? 255 - 10 * step : 10 * step;
    for (std::uint8_t& v : p.data)
      if (out ? v > limit : v < limit) v = static_cast<std::uint8_t>(limit);
    s.canvas->PutPicture(p, 0, 0);
    if (s.changed) s.changed();
    // Each step waits speed + 1 rounds of event handling and a 2 ms sleep. For example, speed 10
    // gives about 22 ms per step, or 572 ms over the whole fade. Closing the window or a stop
    // request ends the wait at once.
    for (std::int64_t i = 0; speed > 0 && i <= speed && !r.Closed && !r.StopRequested; ++i) {
      r.host.ProcessEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  r.host.ProcessEvents();
}

void CmdFadeOut(TRakuBase& r, Args& a) { Fade(r, a, true); }
void CmdFadeIn(TRakuBase& r, Args& a) { Fade(r, a, false); }

// The argument patterns number the arguments that the handlers read. In 線, ?から is argument 0, the
// start, and ?へ is argument 1, the end.
const CommandRow kCommands[] = {
    {"線", "?から,?へ", "座標(x1,y1)から(x2,y2)へ線を引く。始点の省略時は表示位置から", CmdLine},
    {"四角形", "?から,?へ", "座標(x1,y1)から(x2,y2)へ四角形を描く。始点の省略時は(x1,y1,x2,y2)へ", CmdRectangle},
    {"円形", "?から,?へ", "座標(x1,y1)から(x2,y2)を囲む円を描く。始点の省略時は(x1,y1,x2,y2)へ", CmdEllipse},
    {"角丸四角形", "?から,?へ,?の", "座標(x1,y1)から(x2,y2)へ角の丸い四角形を描く。角の大きさは(xx,yy)", CmdRoundRect},
    {"多角形", "?の", "一行に一つの座標(x,y)を結ぶ多角形を描く", CmdPolygon},
    {"線描画", "?の,?から,?へ", "イメージAの(x1,y1)から(x2,y2)へ線を引く", CmdLineOn},
    {"四角形描画", "?の,?から,?へ", "イメージAの(x1,y1)から(x2,y2)へ四角形を描く", CmdRectangleOn},
    {"円形描画", "?の,?から,?へ", "イメージAの(x1,y1)から(x2,y2)を囲む円を描く", CmdEllipseOn},
    {"角丸四角形描画", "?に,?から,?へ,?の", "イメージAの(x1,y1)から(x2,y2)へ角の丸い四角形を描く。角は(xx,yy)",
     CmdRoundRectOn},
    {"多角形描画", "?に,?の", "イメージAに一行に一つの座標(x,y)を結ぶ多角形を描く", CmdPolygonOn},
    {"点描画", "?の,?へ", "部品A(省略時は母艦)の座標(x,y)にペン色の点を打つ", CmdSetPixel},
    {"座標色取得", "?の,?を", "部品A(省略時は母艦)の座標(x,y)の色を得る", CmdPixelColour},
    {"画像表示", "?を", "画像ファイルを表示位置に表示する", CmdShowPicture},
    {"画像拡大表示", "?を,?で", "画像を(幅,高さ)に拡大縮小して表示位置に表示する", CmdShowPictureScaled},
    {"描画処理反映", "", "描いたものを画面に反映する", CmdRepaint},
    {"ペンスタイル設定", "?に", "線の種類を設定する(実線|破線|点線|点破線|点々破線|透明)", CmdPenStyle},
    {"塗りスタイル設定", "?に", "塗りの種類を設定する(べた|透明|横線|縦線|左斜め線|右斜め線|十字線|斜め十字線)",
     CmdBrushStyle},
    {"画面フェードアウト", "?で", "母艦の絵を速さAで暗くする", CmdFadeOut},
    {"画面フェードイン", "?で", "母艦の絵を速さAで白くする", CmdFadeIn},
};

}  // namespace

// The family has no variables of its own. ペン色, ペン太さ and 塗り色, read by the pen and brush, are listed
// by the display family.
const Family kDrawingFamily = {"drawing", kCommands, {}};

}  // namespace raku
