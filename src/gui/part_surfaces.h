// The canvases of the parts: an イメージ holds its picture on one, a フォーム
// draws on the canvas filling its window, and the kinds a script may draw on
// besides (リスト, グリッド, ラベル, アニメ) keep one of their own size. The
// drawing and picture commands find them by part name (gui/surfaces.h).
#pragma once
#include <string>

#include "gui/picture.h"
#include "gui/surfaces.h"

namespace raku {

class TRakuBase;
struct TObjNode;

// What the drawing commands may do with a part of this kind.
SurfaceKind SurfaceKindOf(int kind);

// Lets the drawing and picture commands find the parts' canvases (once,
// when the parts are set up).
void InstallPartSurfaces(TRakuBase& r);

// The surface of a part: its canvas made on first use (an empty picture
// part's at the part's size, a form's at its client size, filled with its
// background colour), a form's and a drawn-on part's brought to its
// present size first, keeping what was drawn.
Surface SurfaceOfPart(TRakuBase& r, TObjNode& part);

// 画像 of an イメージ or a フォーム: the picture loaded by the picture loader
// becomes its canvas, the part takes its size; an empty name removes it.
void LoadPartPicture(TRakuBase& r, TObjNode& part, const std::string& file);

}  // namespace raku
