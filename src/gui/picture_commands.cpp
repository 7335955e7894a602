// Pictures as wholes: copies (whole, partial, semi-transparent), resizing,
// saving, window capture, icons out of programs, pixel formats, the colour
// helpers, the font list, and text on pictures.
#include <algorithm>
#include <cstdlib>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/file_search.h"
#include "core/modules.h"
#include "core/raku.h"
#include "core/textutil.h"
#include "gui/canvas.h"
#include "gui/codecs.h"
#include "gui/colour.h"
#include "gui/coordinates.h"
#include "gui/drawing_commands.h"
#include "gui/filters.h"
#include "gui/fonts.h"
#include "gui/main_window.h"
#include "gui/picture_files.h"
#include "gui/picture_text.h"
#include "gui/surfaces.h"
#include "gui/text_style.h"
#include "os/ospath.h"

namespace raku {

namespace {

// A canvas of any part with one (a picture, a form, a list...).
Surface AnyCanvas(TRakuBase& r, const std::string& name) {
  // A missing part and a part without a canvas raise different errors.
  Surface s = FindSurface(r, name);
  if (s.kind == SurfaceKind::None) Fail(Msg::ObjectNotCreated, {name});
  if (!s.canvas) Fail(Msg::NotAnImage, {name});
  return s;
}

// Runs the surface's change callback only when one is set.
void Show(const Surface& s) {
  if (s.changed) s.changed();
}

// A target size for resampling: above 0 in both directions.
void CheckSize(const char* command, long long width, long long height) {
  // Width and height are long long so that their product is checked against the pixel limit
  // without overflow.
  if (width <= 0 || height <= 0 || width * height > kMaxPicturePixels) Fail(Msg::BadArguments, {Sj(command)});
}

// Loads a picture from a file, a part or the clipboard and puts it on the target canvas at
// (x1,y1). When a size is given, the picture is resampled to that size first.
void CmdCopyPicture(TRakuBase& r, Args& a) {
  std::string source = a.Text(0);
  Picture p = LoadPicture(r, source);
  Surface target = AnyCanvas(r, a.Text(1));
  auto rect = ReadRect(r, a, 2);
  // Either x2 or y2 above 0 asks for resampling, and both sides must then come out above 0. For
  // example, (10,20,110,70) gives a 100×50 picture placed at (10,20).
  if (rect[2] > 0 || rect[3] > 0) {
    long long w = static_cast<long long>(rect[2]) - rect[0], h = static_cast<long long>(rect[3]) - rect[1];
    CheckSize("イメージコピー", w, h);
    Picture scaled;
    // An empty source skips resampling and an empty picture is put. A failed resample is reported
    // as a picture too large.
    if (!p.Empty() && !Resample(p, static_cast<int>(w), static_cast<int>(h), scaled)) Fail(Msg::PictureTooLarge);
    p = std::move(scaled);
  }
  target.canvas->PutPicture(p, rect[0], rect[1]);
  Show(target);
}

// Copies rectangle r1 of one canvas into rectangle r2 of another through a 24-bit cutout, which is
// resampled only when the sizes differ. Any EPlain raised inside is reported as the command's
// bad-arguments error.
void CmdCopyPart(TRakuBase& r, Args& a) {
  const std::string& command = Sj("イメージ部分コピー");
  try {
    Surface from = AnyCanvas(r, a.Text(0));
    auto r1 = ReadRect(r, a, 1);
    Surface to = AnyCanvas(r, a.Text(2));
    auto r2 = ReadRect(r, a, 3);
    long long w1 = static_cast<long long>(r1[2]) - r1[0], h1 = static_cast<long long>(r1[3]) - r1[1];
    // A destination of (x,y,0,0) takes the source size. For example, r1 (0,0,40,30) with r2
    // (5,5,0,0) becomes r2 (5,5,45,35).
    if (r2[2] == 0 && r2[3] == 0) {
      r2[2] = static_cast<int>(r2[0] + w1);
      r2[3] = static_cast<int>(r2[1] + h1);
    }
    long long w2 = static_cast<long long>(r2[2]) - r2[0], h2 = static_cast<long long>(r2[3]) - r2[1];
    // Only the destination area is checked against the limit here; MakePicture refuses a source
    // cutout that is too large.
    if (w1 <= 0 || h1 <= 0 || w2 <= 0 || h2 <= 0 || w2 * h2 > kMaxPicturePixels) Fail(Msg::BadArguments, {command});
    Picture all = from.canvas->GetPicture(), part;
    if (!MakePicture(part, static_cast<int>(w1), static_cast<int>(h1), 24)) Fail(Msg::BadArguments, {command});
    // Blitting the whole canvas at minus r1's corner leaves just that rectangle in the cutout. Any
    // part of r1 that lies off the canvas stays black.
    Blit(all, part, -r1[0], -r1[1]);
    Picture scaled;
    if (w1 == w2 && h1 == h2)
      scaled = part;
    else if (!Resample(part, static_cast<int>(w2), static_cast<int>(h2), scaled))
      Fail(Msg::BadArguments, {command});
    to.canvas->PutPicture(scaled, r2[0], r2[1]);
    Show(to);
  } catch (const EPlain&) {
    Fail(Msg::BadArguments, {command});
  }
}

// Blends a loaded picture onto a picture part at (x1,y1) with a weight. The whole canvas is read,
// blended and put back at the origin.
void CmdBlendCopy(TRakuBase& r, Args& a) {
  Picture source = LoadPicture(r, a.Text(0));
  Surface target = PictureSurface(r, a.Text(1));
  auto rect = ReadRect(r, a, 2);
  std::string weightText = a.Text(3);
  std::int64_t weight = TruncInt(ToNumber(weightText));
  // Negative weights are refused, and weights above 255 are clamped to 255 when blending.
  if (weight < 0) Fail(Msg::StrOutOfRange, {weightText});
  // Unlike イメージコピー, any nonzero x2 or y2, even a negative one, asks for resampling.
  if (rect[2] != 0 || rect[3] != 0) {
    long long w = static_cast<long long>(rect[2]) - rect[0], h = static_cast<long long>(rect[3]) - rect[1];
    CheckSize("イメージ半透明コピー", w, h);
    Picture scaled;
    if (!source.Empty() && !Resample(source, static_cast<int>(w), static_cast<int>(h), scaled))
      Fail(Msg::PictureTooLarge);
    source = std::move(scaled);
  }
  Picture dst = PictureOf(target);
  BlendOnto(source, dst, rect[0], rect[1], static_cast<int>(std::min<std::int64_t>(weight, 255)));
  target.canvas->PutPicture(dst, 0, 0);
  Show(target);
}

// Only an image part qualifies, and the resampled picture replaces its picture instead of being
// drawn onto it.
void CmdResizePicture(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  Surface s = FindSurface(r, name);
  if (s.kind != SurfaceKind::Image || !s.canvas) Fail(Msg::NotAnImagePart, {name});
  int w, h;
  ReadPoint(r, a, 1, w, h);
  CheckSize("イメージサイズ変更", w, h);
  Picture scaled;
  if (!Resample(PictureOf(s), w, h, scaled)) Fail(Msg::PictureTooLarge);
  ReplacePicture(s, scaled);
}

void CmdSavePicture(TRakuBase& r, Args& a) {
  std::string path = a.Text(0), name = a.Text(1);
  Surface s = FindSurface(r, name);
  // Saving needs a picture surface with a canvas; other parts with canvases are refused.
  if (!s.IsPicture() || !s.canvas) Fail(Msg::NotAnImageToSave, {name});
  SavePicture(r, PictureOf(s), path);
}

void CmdCapture(TRakuBase& r, Args& a) {
  std::string title = a.Text(1);
  Surface target;
  // With the target omitted, the capture goes to the main window.
  if (a.Omitted()) {
    target = MainSurface(r);
  } else {
    std::string name = a.Text(0);
    target = FindSurface(r, name);
    if (target.kind == SurfaceKind::None) Fail(Msg::ObjectNotFound, {name});
    if (!target.canvas) Fail(Msg::NotAnImage, {name});
  }
  // Through the desktop module (Xlib): without an X display no window can
  // be found, and nothing happens.
  using Capture = int (*)(const char*, void (*)(void*), void*, std::uint32_t**, int*, int*);
  // The module gets a callback that runs the host's event processing, with the host passed back as
  // its argument.
  auto capture = reinterpret_cast<Capture>(ModuleSymbol(OpenModule("desktop"), "rakupo_desktop_capture"));
  std::string wanted = SjisToUtf8(title);
  // The title デスクトップ is passed as null instead of as a window title.
  bool desktop = title == Sj("デスクトップ");
  std::uint32_t* pixels = nullptr;
  int w = 0, h = 0;
  auto settle = [](void* host) { static_cast<Host*>(host)->ProcessEvents(); };
  // A zero return leaves the target untouched and raises no error.
  if (!capture(desktop ? nullptr : wanted.c_str(), settle, &r.host, &pixels, &w, &h)) return;
  Picture p;
  bool made = MakePicture(p, w, h, 24);
  // Pixels arrive row by row, w to a row, as colour numbers. If MakePicture refuses the size, the
  // loop is skipped, but the module's buffer is still released with free.
  for (int y = 0; made && y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetColour(x, y, pixels[static_cast<std::size_t>(y) * w + x]);
  std::free(pixels);
  if (!made) return;
  target.canvas->PutPicture(p, 0, 0);
  Show(target);
  r.host.ProcessEvents();
}

// Reads the file found by name or in the pack, then extracts and decodes one icon from it. The
// icon replaces the image part's picture.
void CmdExtractIcon(TRakuBase& r, Args& a) {
  std::string file = a.Text(0);
  std::int64_t index = a.Int(1);
  std::string name = a.Text(2);
  Surface s = FindSurface(r, name);
  if (s.kind != SurfaceKind::Image || !s.canvas) FailText(Text(Msg::NotAnObject, {name}) + RawText(Msg::SpecifyImage));
  std::string path = FindFileOrPacked(r, file);
  std::string raw;
  if (!ReadFileBytes(path, raw)) Fail(Msg::PictureFileUnreadable, {file});
  Bytes ico;
  Picture p;
  // The range check comes before the cast to int. An index outside 0–65535, a missing icon or an
  // undecodable icon all give the unreadable-file error with the icon number appended.
  if (index < 0 || index > 65535 || !ExtractPeIcon(Bytes(raw.begin(), raw.end()), static_cast<int>(index), ico) ||
      DecodeIco(ico, p) != DecodeError::None)
    FailText(Text(Msg::PictureFileUnreadable, {file}) + Text(Msg::IconNotFound, {IntText(index)}));
  ReplacePicture(s, p);
}

void CmdChangeBits(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  std::int64_t bits = a.Int(1);
  // Only the six formats listed are accepted. The picture, reduced to that format, then replaces
  // the part's picture.
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    FailText(Text(Msg::BadArguments, {Sj("画像ビット数変更")}) + Text(Msg::BitsUnsupported, {IntText(bits)}));
  Surface s = PictureSurface(r, name);
  Picture p = PictureOf(s);
  ReduceToFormat(p, static_cast<int>(bits));
  ReplacePicture(s, p);
}

void CmdFontList(TRakuBase& r, Args&) {
  std::string out;
  // Family names come in UTF-8 and are converted to Shift-JIS, each followed by CRLF. The result
  // therefore ends with a line break, or is empty when there are no fonts.
  for (const auto& n : InstalledFontFamilies()) out += Utf8ToSjis(n) + "\r\n";
  r.SetResult(out, "s");
}

// Packs red, green and blue into the low, middle and high bytes, the order ColourAt reads.
void CmdRgb(TRakuBase& r, Args& a) {
  std::uint32_t colour = 0;
  for (int i = 0; i < 3; ++i) {
    std::string text = a.Text(i);
    std::int64_t v = TruncInt(ToNumber(text));
    if (v < -1) Fail(Msg::BadArguments, {Sj("RGB")});
    // Minus one is reported as out of range, while lower values are bad arguments.
    if (v == -1) Fail(Msg::StrOutOfRange, {text});
    // Values above 255 wrap by 256, so RGB(300,0,255) gives 44 | 255<<16 = 16711724.
    colour |= static_cast<std::uint32_t>(v % 256) << (8 * i);
  }
  r.SetResultInt(colour);
}

void CmdCmyk(TRakuBase& r, Args& a) {
  std::int64_t v[4];
  for (int i = 0; i < 4; ++i) {
    std::string text = a.Text(i);
    v[i] = TruncInt(ToNumber(text));
    if (v[i] < 0 || v[i] > 255) Fail(Msg::StrOutOfRange, {text});
  }
  // Each channel is 255 minus the ink plus black, floored at 0. For example, C=100, M=0, Y=255,
  // K=50 gives red 105, green 205 and blue 0, which is 52585.
  auto channel = [&](int i) { return static_cast<std::uint32_t>(std::max<std::int64_t>(0, 255 - (v[i] + v[3]))); };
  r.SetResultInt(channel(0) | channel(1) << 8 | channel(2) << 16);
}

// 文字描画 and 文字表示: lines at y + i × the line step.
void DrawTextOn(TRakuBase& r, Args& a, bool smooth) {
  Surface s = PictureSurface(r, a.Text(0));
  int x, y;
  ReadPoint(r, a, 1, x, y);
  // Tabs are expanded to the interpreter's tab width before the text is split into lines.
  std::string text = ExpandTabs(a.Text(2), TabWidth(r));
  std::vector<std::string> lines;
  SplitLines(text, lines);
  ResolvedFont font = CurrentFont(r).Resolve();
  std::uint32_t colour = CurrentTextColour(r);
  Canvas& c = *s.canvas;
  int step = LineStep(c, font);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Line tops are computed in 64 bits. For example, y=10 with a step of 16 puts lines at 10, 26
    // and 42.
    int top = static_cast<int>(y + static_cast<long long>(i) * step);
    if (smooth)
      DrawSmoothLine(c, x, top, lines[i], font, colour);
    else
      c.DrawText(x, top, lines[i], font, colour, false);
  }
  // Drawing text resets the format the canvas claims to 24 bits.
  c.formatBits = 24;
  Show(s);
}

void CmdDrawTextSmooth(TRakuBase& r, Args& a) { DrawTextOn(r, a, true); }
void CmdDrawTextPlain(TRakuBase& r, Args& a) { DrawTextOn(r, a, false); }

const CommandRow kCommands[] = {
    {"イメージコピー", "?を,?の,?に", "画像Aを部品Bの(x1,y1)へ写す。(x1,y1,x2,y2)ならその大きさに拡大縮小",
     CmdCopyPicture},
    {"イメージ部分コピー", "?の,?を,?の,?に", "部品Aの範囲(x1,y1,x2,y2)を部品Bの範囲へ写す", CmdCopyPart},
    {"イメージ半透明コピー", "?を,?の,?に,?パーセント", "画像Aを部品Bの(x1,y1)へ重みN(0～255)で重ねる", CmdBlendCopy},
    {"イメージサイズ変更", "?を,?に", "イメージ部品Aの絵を(幅,高さ)に拡大縮小する", CmdResizePicture},
    {"イメージ保存", "?へ,?を", "部品Bの絵をファイルA(bmp|jpg|png|ico)かクリップボードへ保存する", CmdSavePicture},
    {"窓キャプチャー", "?へ,?を", "題名Bの窓(デスクトップも可)を部品A(省略時は母艦)に写す", CmdCapture},
    {"アイコン抽出", "?の,?を,?に", "実行ファイルAのB番目のアイコンをイメージ部品Cの絵にする", CmdExtractIcon},
    {"画像ビット数変更", "?を,?ビットに", "部品Aの絵をNビット(1|4|8|16|24|32)の画像にする", CmdChangeBits},
    {"フォント一覧を取得", "", "使える書体の名前を一行に一つ得る", CmdFontList},
    {"RGB", "?,?,?", "赤,緑,青(0～255)から色の値を得る", CmdRgb},
    {"CMYK", "?,?,?,?", "シアン,マゼンタ,イエロー,黒(0～255)から色の値を得る", CmdCmyk},
    {"文字描画", "?の,?へ,?と", "部品Aの(x,y)へ文字を滑らかに描く", CmdDrawTextSmooth},
    {"文字表示", "?の,?へ,?と", "部品Aの(x,y)へ文字を描く", CmdDrawTextPlain},
};

// Starts at 100; SavePicture reads it only when writing JPEG.
const VariableRow kVariables[] = {
    {"JPEG圧縮率", "100", "JPEGで保存するときの品質(1～100)e", false},
};

}  // namespace

const Family kPictureFamily = {"pictures", kCommands, kVariables};

}  // namespace raku
