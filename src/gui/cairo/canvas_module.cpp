// The canvas module: Cairo image surfaces and Pango text over our fontconfig
// set-up.
#include "gui/cairo/cairo_canvas.h"
#include "gui/cairo/font_map.h"

namespace {

std::unique_ptr<raku::Canvas> NewCairoCanvas(int width, int height, std::uint32_t background) {
  return std::make_unique<raku::CairoCanvas>(width, height, background);
}

void InstallAliases() { raku::FontConfig(); }

const raku::CanvasModuleApi kApi = {NewCairoCanvas, raku::ResolveFontNow, InstallAliases};

}  // namespace

extern "C" const raku::CanvasModuleApi* rakupo_canvas_api() { return &kApi; }
