// The canvases drawing commands find by name: the main window (母艦, a
// form) here, and through the finder the parts layer registers, the canvases
// of its own parts (picture parts, forms, and the canvases of lists, grids,
// labels and animations, gui/part_surfaces.h).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "gui/picture.h"

namespace raku {

class TRakuBase;
class Canvas;

enum class SurfaceKind {
  None,      // no part of that name
  Image,     // an イメージ part: its canvas takes the size of its picture
  Form,      // a フォーム part (the main window too): a canvas of fixed size
  Drawable,  // a part with a canvas that is no picture (リスト, グリッド, ラベル, アニメ)
  Other,     // a part without a canvas
};

struct Surface {
  SurfaceKind kind = SurfaceKind::None;
  Canvas* canvas = nullptr;
  // Keeps a part's canvas while a command draws on it, should the part go
  // meanwhile (empty for the main window's, which lives as long as it).
  std::shared_ptr<Canvas> hold;
  std::function<void()> changed;        // after drawing: the host shows the pixels
  std::uint32_t background = 0xFFFFFF;  // what a form fills beyond a smaller picture
  bool IsPicture() const { return kind == SurfaceKind::Image || kind == SurfaceKind::Form; }
};

// What the parts layer installs: the surface of a part by its exact name
// (kind None when it has no such part).
using PartSurfaceFinder = std::function<Surface(TRakuBase&, const std::string& name)>;
void SetPartSurfaceFinder(TRakuBase& r, PartSurfaceFinder finder);

// The surface of a part by exact name: 母艦 is the main window.
Surface FindSurface(TRakuBase& r, const std::string& name);
// The main window's surface.
Surface MainSurface(TRakuBase& r);
// A picture-kind surface (イメージ or フォーム) or the error the picture
// commands give: "…は、イメージではありません。", or for no part at all
// "オブジェクト…は、作成されていません。".
Surface PictureSurface(TRakuBase& r, const std::string& name);

// The picture a surface holds (32-bit), and a new one put in its place: an
// image part takes the new size, a form keeps its own (the rest filled with
// its background colour).
Picture PictureOf(const Surface& s);
void ReplacePicture(const Surface& s, const Picture& p);

}  // namespace raku
