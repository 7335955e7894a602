// The pixel filters on a picture named by the first argument; the result
// replaces the picture.
#include "base/numbers.h"
#include "core/args.h"
#include "core/raku.h"
#include "gui/colour.h"
#include "gui/drawing_commands.h"
#include "gui/filters.h"
#include "gui/surfaces.h"

namespace raku {

namespace {

// Reads the picture of the part named by argument 0 and runs the filter on a copy. It then writes
// the copy back through ReplacePicture. formatBits is saved and restored, so the picture keeps the
// format it reported whatever bit depth the filter converted to.
template <class F>
void Filter(TRakuBase& r, Args& a, F f) {
  Surface s = PictureSurface(r, a.Text(0));
  Picture p = PictureOf(s);
  int format = p.formatBits;
  f(p);
  p.formatBits = format;
  ReplacePicture(s, p);
}

void CmdFlipVertical(TRakuBase& r, Args& a) { Filter(r, a, FlipVertical); }
void CmdFlipHorizontal(TRakuBase& r, Args& a) { Filter(r, a, FlipHorizontal); }
void CmdRotateRight(TRakuBase& r, Args& a) { Filter(r, a, RotateRight); }
void CmdNegative(TRakuBase& r, Args& a) { Filter(r, a, Negative); }
void CmdGreyscale(TRakuBase& r, Args& a) { Filter(r, a, Greyscale); }
void CmdSolarise(TRakuBase& r, Args& a) { Filter(r, a, Solarise); }
void CmdEdges(TRakuBase& r, Args& a) { Filter(r, a, DetectEdges); }

void CmdBrightness(TRakuBase& r, Args& a) {
  // Argument 1 is the degree. The range checks live in the filters: Brightness ignores 0 and
  // values beyond ±255, and Gamma ignores values outside 0.75 to 3, as well as 2.2.
  std::int64_t d = a.Int(1);
  Filter(r, a, [d](Picture& p) { Brightness(p, d); });
}

void CmdGamma(TRakuBase& r, Args& a) {
  long double g = a.Number(1);
  Filter(r, a, [g](Picture& p) { Gamma(p, g); });
}

void CmdRotatePlane(TRakuBase& r, Args& a) {
  std::int64_t d = a.Int(1);
  Filter(r, a, [d](Picture& p) { RotatePlane(p, d); });
}

void CmdRotateFixed(TRakuBase& r, Args& a) {
  std::int64_t d = a.Int(1);
  Filter(r, a, [d](Picture& p) { RotateFixed(p, d); });
}

void CmdBlur(TRakuBase& r, Args& a) {
  std::int64_t d = a.Int(1);
  Filter(r, a, [d](Picture& p) { Blur(p, d); });
}

void CmdSharpen(TRakuBase& r, Args& a) {
  std::string text = a.Text(1);
  // Unlike the other filters, Sharpen fails on an amount outside 0 to 255, naming the text. "12.9"
  // gives 12, while "300" fails.
  std::int64_t k = TruncInt(ToNumber(text));
  if (k < 0 || k > 255) Fail(Msg::StrOutOfRange, {text});
  Filter(r, a, [k](Picture& p) { Sharpen(p, static_cast<int>(k)); });
}

void CmdSepia(TRakuBase& r, Args& a) {
  // The tone colour is parsed with ColourNumber, the same as the drawing colours.
  std::uint32_t colour = ColourNumber(a.Text(1));
  Filter(r, a, [colour](Picture& p) { Sepia(p, colour); });
}

const CommandRow kCommands[] = {
    {"垂直反転", "?を", "イメージAの絵を上下に反転する", CmdFlipVertical},
    {"水平反転", "?を", "イメージAの絵を左右に反転する", CmdFlipHorizontal},
    {"右回転", "?を", "イメージAの絵を右に90度回す", CmdRotateRight},
    {"ネガポジ反転", "?を", "イメージAの絵の色を反転する", CmdNegative},
    {"グレイスケール変換", "?を", "イメージAの絵を灰色にする", CmdGreyscale},
    {"ソラリゼーション", "?を", "イメージAの絵をソラリゼーションする", CmdSolarise},
    {"明るさ補正", "?を,?度", "イメージAの絵の明るさをN(-255～255)変える", CmdBrightness},
    {"ガンマ補正", "?を,?度", "イメージAの絵をガンマN(0.75～3)で補正する", CmdGamma},
    {"画像平面回転", "?を,?度", "イメージAの絵をN度回す(背景は白)", CmdRotatePlane},
    {"画像回転", "?を,?度", "イメージAの絵を中心のまわりにN度回す(背景は黒)", CmdRotateFixed},
    {"画像エッジ検出", "?を", "イメージAの絵の輪郭を取り出す", CmdEdges},
    {"画像ボカシ", "?を,?度", "イメージAの絵をN度ぼかす", CmdBlur},
    {"画像シャープ", "?を,?度", "イメージAの絵をN(0～255)だけ鮮明にする", CmdSharpen},
    {"画像セピア", "?を,?で", "イメージAの絵を色Bの色調にする", CmdSepia},
};

}  // namespace

// The filter family also has no variables.
const Family kFilterFamily = {"filters", kCommands, {}};

}  // namespace raku
