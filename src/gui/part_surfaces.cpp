#include "gui/part_surfaces.h"

#include <algorithm>

#include "core/raku.h"
#include "gui/canvas.h"
#include "gui/main_window.h"
#include "gui/part_common.h"
#include "gui/picture_files.h"

namespace raku {

namespace {

std::uint32_t BackgroundOf(const TObjNode& part) {
  return part.background >= 0 ? static_cast<std::uint32_t>(part.background) : 0xFFFFFF;
}

}  // namespace

SurfaceKind SurfaceKindOf(int kind) {
  switch (kind) {
    case kPartImage:
      return SurfaceKind::Image;
    case kPartForm:
      return SurfaceKind::Form;
    case kPartList:
    case kPartGrid:
    case kPartLabel:
    case kPartAnime:
      return SurfaceKind::Drawable;
    default:
      return SurfaceKind::Other;
  }
}

Surface SurfaceOfPart(TRakuBase& r, TObjNode& part) {
  if (part.number == 0) return MainSurface(r);
  Surface s;
  s.kind = SurfaceKindOf(part.kind);
  if (s.kind == SurfaceKind::Other) return s;
  s.background = BackgroundOf(part);
  int width = std::max(part.width, 1), height = std::max(part.height, 1);
  if (!part.canvas) {
    part.canvas = NewCanvas(width, height, s.background);
  } else if (s.kind != SurfaceKind::Image && (part.canvas->Width() != width || part.canvas->Height() != height)) {
    // A form's canvas follows its client size; an image's is its picture.
    part.canvas->Resize(width, height, s.background);
  }
  s.canvas = part.canvas.get();
  s.hold = part.canvas;
  // Looked up again when the drawing is done: a command may have destroyed
  // the part while it read its arguments.
  int number = part.number, wasWidth = s.canvas->Width(), wasHeight = s.canvas->Height();
  s.changed = [&r, number, wasWidth, wasHeight] {
    TObjNode* p = PartsOf(r).At(number);
    if (!p || !p->canvas) return;
    // A picture of another size took the image's place: the part takes it.
    if (p->kind == kPartImage && (p->canvas->Width() != wasWidth || p->canvas->Height() != wasHeight)) {
      p->width = p->canvas->Width();
      p->height = p->canvas->Height();
    }
    PartChanged(r, *p);
  };
  return s;
}

void InstallPartSurfaces(TRakuBase& r) {
  SetPartSurfaceFinder(r, [](TRakuBase& r, const std::string& name) -> Surface {
    TObjNode* part = PartsOf(r).Find(name);
    return part ? SurfaceOfPart(r, *part) : Surface();
  });
}

void LoadPartPicture(TRakuBase& r, TObjNode& part, const std::string& file) {
  Picture p;
  if (!file.empty()) p = LoadPicture(r, file);
  if (part.number == 0) {
    if (p.Empty()) return;
    MainWindow& w = MainWindowOf(r);
    part.width = p.width;
    part.height = p.height;
    w.SetClientSize(p.width, p.height);
    w.Draw([p](MainWindow& m) { m.TheCanvas().PutPicture(p, 0, 0); });
    w.Changed();
    return;
  }
  // No picture: the canvas is made again, empty, when next drawn on.
  part.canvas.reset();
  if (p.Empty()) return;
  part.width = p.width;
  part.height = p.height;
  part.canvas = NewCanvas(p.width, p.height, BackgroundOf(part));
  part.canvas->SetPicture(p);
  part.canvas->formatBits = p.formatBits;
}

}  // namespace raku
