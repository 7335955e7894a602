// The main window's canvas without a display: colour numbers, pixels after
// 画面クリア, the text cursor and its line step, centring, the resize rule.
// Glyph pixels are not pinned: fonts differ in detail, so text is only
// looked for as ink within the band of rows it must occupy.
#include "gui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "base/encoding.h"
#include "core/raku.h"
#include "gui/colour.h"
#include "gui/display_commands.h"
#include "gui/fonts.h"
#include "gui/main_window.h"
#include "gui/main_window_commands.h"
#include "gui/picture_text.h"
#include "lang/constants.h"
#include "lang/control.h"
#include "lang/core_commands.h"
#include "unit/recording_host.h"

namespace raku {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlue = 0xFF0000, kRed = 0x0000FF, kGreen = 0x00FF00;

TEST(Colour, NumbersHaveRedInTheLowByte) {
  struct Case {
    const char* text;
    std::uint32_t number;
  } cases[] = {
      {"#0000FF", 16711680}, {"#FF0000", 255}, {"#00ff00", 65280}, {"255", 255}, {"$FF00", 65280},
      {"#zz00FF", 16711680}, {"#12", 0x12},    {"赤", 0},          {"", 0},      {"#FFFFFF", kWhite},
  };
  for (const auto& c : cases) EXPECT_EQ(ColourNumber(Utf8ToSjis(c.text)), c.number) << c.text;
  Rgb red = ToRgb(255);
  EXPECT_EQ(red.red, 1.0);
  EXPECT_EQ(red.green, 0.0);
  EXPECT_EQ(red.blue, 0.0);
  EXPECT_EQ(PixelOfColour(0x336699), 0xFF996633u);
  EXPECT_EQ(ColourOfPixel(PixelOfColour(0x123456)), 0x123456u);
  Channels blueish = ToChannels(ColourNumber("#123456"));
  EXPECT_EQ(blueish.red, 0x12);
  EXPECT_EQ(blueish.green, 0x34);
  EXPECT_EQ(blueish.blue, 0x56);
  EXPECT_EQ(ColourOfChannels(blueish), 0x563412u);
}

TEST(Canvas, ResizeKeepsThePictureAndCropsForGood) {
  std::unique_ptr<Canvas> made = NewCanvas(40, 30, kBlue);
  Canvas& c = *made;
  EXPECT_EQ(c.PixelAt(0, 0), kBlue);
  EXPECT_EQ(c.PixelAt(39, 29), kBlue);
  c.Resize(60, 50, kRed);
  EXPECT_EQ(c.Width(), 60);
  EXPECT_EQ(c.Height(), 50);
  EXPECT_EQ(c.PixelAt(39, 29), kBlue);  // the old picture
  EXPECT_EQ(c.PixelAt(40, 29), kRed);   // beyond it, the background
  EXPECT_EQ(c.PixelAt(39, 30), kRed);
  c.Resize(20, 10, kRed);
  c.Resize(60, 50, kGreen);
  EXPECT_EQ(c.PixelAt(19, 9), kBlue);
  EXPECT_EQ(c.PixelAt(20, 9), kGreen);  // what the small canvas lost stays lost
  EXPECT_EQ(c.PixelAt(39, 29), kGreen);
}

TEST(Fonts, DescriptionsResolveToInstalledFamilies) {
  ResolvedFont f = ResolveFontDescription(Utf8ToSjis("ＭＳ 明朝｜太字 下線｜20"), "12");
  EXPECT_EQ(f.family, "IPAMincho");
  EXPECT_TRUE(f.bold);
  EXPECT_FALSE(f.italic);
  EXPECT_TRUE(f.underline);
  EXPECT_EQ(f.points, 20);
  f = ResolveFontDescription(Utf8ToSjis("ms pゴシック|傾斜"), "16");  // half width, lower case
  EXPECT_EQ(f.family, "IPAPGothic");
  EXPECT_TRUE(f.italic);
  EXPECT_EQ(f.points, 16);
  f = ResolveFontDescription(Utf8ToSjis("どこにもない書体｜｜0"), "abc");
  EXPECT_EQ(f.family, "IPAGothic");
  EXPECT_EQ(f.points, 12);
  EXPECT_EQ(ResolveFontDescription("IPAPMincho", "12").family, "IPAPMincho");
}

class ShowCountingHost : public test::RecordingHost {
 public:
  int shows = 0;
  void ShowMainWindow() override { ++shows; }
};

class MainCanvas : public ::testing::Test {
 protected:
  void Run(const std::string& utf8Script) {
    Load(utf8Script);
    ASSERT_TRUE(host.errors.empty()) << host.errors.back();
  }
  void Load(const std::string& utf8Script) {
    std::string text;
    for (char c : utf8Script) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    r.SetSource("t.rkp", Utf8ToSjis(text));
    ASSERT_TRUE(r.Prepare()) << (host.errors.empty() ? "" : host.errors.back());
    r.RunMain();
  }
  MainWindow& W() { return MainWindowOf(r); }
  // The line step of the default font: 1.2 times the height of "あ".
  int Step() {
    std::unique_ptr<Canvas> probe = NewCanvas(10, 10, kWhite);
    ResolvedFont f = ResolveFontDescription(Utf8ToSjis("ＭＳ ゴシック"), "12");
    return static_cast<int>(std::trunc(1.2 * probe->TextExtent(Utf8ToSjis("あ"), f).height));
  }
  // Columns holding a pixel other than `background` within rows [top, bottom).
  std::pair<int, int> InkColumns(int top, int bottom, std::uint32_t background) {
    Canvas& c = W().TheCanvas();
    int first = -1, last = -1;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < c.Width(); ++x)
        if (c.PixelAt(x, y) != background) {
          if (first < 0 || x < first) first = x;
          if (x > last) last = x;
        }
    return {first, last};
  }

  ShowCountingHost host;
  TRakuBase r{host, {&kCoreFamily, &kControlFamily, &kDisplayFamily, &kMainWindowFamily, &kConstantsFamily}};
};

TEST_F(MainCanvas, ClearFillsWithTheColourAndResetsTheCursor) {
  Run("(200,300)へ 移動\n青色で 画面クリア");
  EXPECT_EQ(W().TheCanvas().PixelAt(0, 0), kBlue);
  EXPECT_EQ(W().TheCanvas().PixelAt(639, 399), kBlue);
  EXPECT_EQ(W().TextX(), 10);
  EXPECT_EQ(W().TextY(), 10);
  // Left out, the colour is the background colour, which the last clear set.
  Run("赤色で 画面クリア\n「x」と 表示\n画面クリア");
  EXPECT_EQ(W().background, kRed);
  EXPECT_EQ(InkColumns(0, 400, kRed).first, -1);
}

TEST_F(MainCanvas, LinesStepDownByTheirHeight) {
  Run("「一\n二」と 表示\n「」と 表示");
  // Nothing is drawn until something needs the pixels or the cursor.
  EXPECT_FALSE(W().CanvasMade());
  int step = Step();
  ASSERT_GT(step, 10);
  EXPECT_EQ(W().TextY(), 10 + 2 * step);
  EXPECT_EQ(W().TextX(), 10);
  auto [first, last] = InkColumns(10, 10 + 2 * step, kWhite);
  EXPECT_GE(first, 10);
  EXPECT_LT(last, 10 + 2 * step);
  EXPECT_EQ(InkColumns(10 + 2 * step, 400, kWhite).first, -1);
  Run("「三」と 表示");
  EXPECT_EQ(W().TextY(), 10 + 3 * step);
}

TEST_F(MainCanvas, TextBelowTheCanvasIsLostEvenWhenItGrows) {
  Run("(10,390)へ 移動\n「下\n外」と 表示");
  EXPECT_EQ(W().TextY(), 390 + 2 * Step());
  EXPECT_GE(InkColumns(390, 400, kWhite).first, 10);
  W().SetClientSize(640, 500);
  EXPECT_EQ(InkColumns(400, 500, kWhite).first, -1);
}

TEST_F(MainCanvas, MoveSetsTheCursorAndColourComesFromTheVariable) {
  Run("(100,50)へ 移動\n文字色=赤色\n「赤」と 表示");
  EXPECT_EQ(W().TextX(), 100);
  EXPECT_EQ(W().TextY(), 50 + Step());
  auto [first, last] = InkColumns(50, 50 + Step(), kWhite);
  EXPECT_GE(first, 100);
  EXPECT_EQ(InkColumns(0, 50, kWhite).first, -1);
  bool red = false;
  for (int x = first; x <= last && !red; ++x)
    for (int y = 50; y < 50 + Step(); ++y)
      if (W().TheCanvas().PixelAt(x, y) == kRed) red = true;
  EXPECT_TRUE(red);
}

TEST_F(MainCanvas, CentringCentresEachLineAndKeepsTheCursorX) {
  Run("センタリング\n「ああああああああ」と 表示\nセンタリング解除");
  EXPECT_EQ(W().TextX(), 10);
  auto [first, last] = InkColumns(10, 10 + Step(), kWhite);
  ASSERT_GE(first, 0);
  EXPECT_NEAR((first + last) / 2.0, 320, 6);
}

TEST_F(MainCanvas, CoordinatesMustBeAPair) {
  Run("X=30\n「({X}+5,X*2)」へ 移動");
  EXPECT_EQ(W().TextX(), 35);
  EXPECT_EQ(W().TextY(), 60);
  Load("「(1,2,3)」へ 移動");
  ASSERT_FALSE(host.errors.empty());
  EXPECT_NE(host.errors.back().find("座標の指定エラー"), std::string::npos);
}

TEST_F(MainCanvas, FullScreenGrowsTheCanvasWithTheBackgroundColour) {
  Run("緑色で 画面クリア\n「字」と 表示\n母艦全画面化");
  EXPECT_EQ(W().ClientWidth(), host.ScreenWidth());
  EXPECT_EQ(W().TheCanvas().Width(), host.ScreenWidth());
  EXPECT_EQ(W().TheCanvas().Height(), host.ScreenHeight());
  EXPECT_EQ(W().TheCanvas().PixelAt(host.ScreenWidth() - 1, host.ScreenHeight() - 1), kGreen);
  EXPECT_GE(InkColumns(10, 10 + Step(), kGreen).first, 10);  // the text drawn before stays
  EXPECT_TRUE(W().topmost);
  EXPECT_EQ(W().borderStyle, kBorderNone);
  // Shrinking crops for good: growing back fills with the background.
  W().SetClientSize(5, 5);
  W().background = kBlue;
  W().SetClientSize(640, 400);
  EXPECT_EQ(W().TheCanvas().PixelAt(4, 4), kGreen);
  EXPECT_EQ(InkColumns(5, 400, kBlue).first, -1);
}

TEST_F(MainCanvas, WindowCommandsKeepTheirState) {
  Run("母艦最大化\n枠固定に 母艦スタイル設定\n0を カーソル表示\n1を タスクトレイへアイコン表示");
  EXPECT_EQ(W().state, WindowState::Maximised);
  EXPECT_EQ(W().borderStyle, kBorderSingle);
  EXPECT_FALSE(W().cursorShown);
  EXPECT_TRUE(W().trayIcon);
  Run("母艦元のサイズ\n0を タスクトレイへアイコン表示");
  EXPECT_EQ(W().state, WindowState::Normal);
  EXPECT_EQ(W().borderStyle, kBorderSizeable);
  EXPECT_TRUE(W().cursorShown);
  EXPECT_FALSE(W().trayIcon);
  Run("母艦最小化");
  EXPECT_TRUE(W().applicationMinimised);
}

TEST_F(MainCanvas, TheWindowShowsUnlessTheLoadedTextAsksForIt) {
  Run("「a」と 表示");
  EXPECT_EQ(host.shows, 1);
  // Only in a comment, 母艦浮上 still keeps the window hidden until asked.
  Run("' 母艦浮上 はあとで\n「a」と 表示");
  EXPECT_EQ(host.shows, 1);
  EXPECT_FALSE(W().visible);
  Run("母艦浮上");  // not shown at the start, but by the command
  EXPECT_EQ(host.shows, 2);
  EXPECT_TRUE(W().visible);
}

TEST_F(MainCanvas, LongTextsAreCutAtACharacterBoundary) {
  std::string text = "a";
  for (int i = 0; i < 2500; ++i) text += "あ";
  Run("「" + text + "\tb」と 表示\nタブ文字の個数=0\n「x\ty」と 表示");
  ASSERT_EQ(host.shown.size(), 2u);
  // 4096 bytes would split the 2048th あ: its lead byte is dropped.
  EXPECT_EQ(host.shown[0], text.substr(0, 1 + 2047 * 3));
  EXPECT_EQ(host.shown[1], "x       y");  // a width below 1 counts as 8
}

}  // namespace
}  // namespace raku

namespace raku {
namespace {

// 文字描画 blends the text colour by coverage (so it leaves colours between
// the text's and the background's); 文字表示 draws hard edges (only the two).
TEST(PictureText, SmoothedTextBlendsAndPlainTextDoesNot) {
  ResolvedFont f = ResolveFontDescription(Utf8ToSjis("ＭＳ ゴシック"), "20");
  auto colours = [](Canvas& c) {
    std::set<std::uint32_t> seen;
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x) seen.insert(c.PixelAt(x, y));
    return seen;
  };
  std::unique_ptr<Canvas> plain = NewCanvas(120, 40, kWhite), smooth = NewCanvas(120, 40, kWhite);
  plain->DrawText(5, 5, Utf8ToSjis("あいう"), f, kBlue, false);
  DrawSmoothLine(*smooth, 5, 5, Utf8ToSjis("あいう"), f, kBlue);
  auto p = colours(*plain), s = colours(*smooth);
  EXPECT_EQ(p, (std::set<std::uint32_t>{kWhite, kBlue}));
  EXPECT_GT(s.size(), 3u);
  EXPECT_TRUE(s.count(kWhite));
  // Only blues between white and blue: red and green fall together.
  for (std::uint32_t c : s) EXPECT_EQ(c & 0xFF, c >> 8 & 0xFF) << std::hex << c;
  EXPECT_EQ(smooth->PixelAt(2, 2), kWhite);  // left of and above the text: untouched
}

}  // namespace
}  // namespace raku
