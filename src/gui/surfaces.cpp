/*
 * Finds named drawing surfaces. 母艦 is built here from the main window, and every other name goes
 * to the finder the parts layer stored in family state. With no finder the result is kind None.
 * PictureOf and ReplacePicture read and write a surface's pixels, carry its formatBits along, and
 * call its changed callback so the host shows the new pixels.
 */
#include "gui/surfaces.h"

#include "base/encoding.h"
#include "core/raku.h"
#include "gui/canvas.h"
#include "gui/main_window.h"

namespace raku {

namespace {

struct SurfaceFinders {
  PartSurfaceFinder parts;
};

}  // namespace

void SetPartSurfaceFinder(TRakuBase& r, PartSurfaceFinder finder) {
  r.FamilyState<SurfaceFinders>().parts = std::move(finder);
}

Surface MainSurface(TRakuBase& r) {
  MainWindow& w = MainWindowOf(r);
  Surface s;
  s.kind = SurfaceKind::Form;
  s.canvas = &w.TheCanvas();
  s.changed = [&w] { w.Changed(); };
  s.background = w.background;
  return s;
}

Surface FindSurface(TRakuBase& r, const std::string& name) {
  if (name == Sj("母艦")) return MainSurface(r);
  if (auto& finder = r.FamilyState<SurfaceFinders>().parts) return finder(r, name);
  return {};
}

Surface PictureSurface(TRakuBase& r, const std::string& name) {
  Surface s = FindSurface(r, name);
  if (s.kind == SurfaceKind::None) Fail(Msg::ObjectNotCreated, {name});
  if (!s.IsPicture() || !s.canvas) Fail(Msg::NotAnImage, {name});
  return s;
}

Picture PictureOf(const Surface& s) {
  if (!s.canvas) return Picture();
  Picture p = s.canvas->GetPicture();
  p.formatBits = s.canvas->formatBits;
  return p;
}

void ReplacePicture(const Surface& s, const Picture& p) {
  if (!s.canvas) return;
  if (s.kind == SurfaceKind::Image) {
    s.canvas->SetPicture(p);
  } else {
    // The form is filled with its background first so that the area a smaller picture leaves
    // uncovered shows it.
    s.canvas->Fill(s.background);
    s.canvas->PutPicture(p, 0, 0);
  }
  s.canvas->formatBits = p.formatBits;
  if (s.changed) s.changed();
}

}  // namespace raku
