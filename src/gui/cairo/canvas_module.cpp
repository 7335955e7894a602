// The canvas module: Cairo image surfaces and Pango text over our fontconfig
// set-up.
#include "gui/cairo/cairo_canvas.h"
#include "gui/cairo/cairo_codecs.h"
#include "gui/cairo/cairo_printer.h"
#include "gui/cairo/font_map.h"

namespace {

std::unique_ptr<raku::Canvas> NewCairoCanvas(int width, int height, std::uint32_t background) {
  return std::make_unique<raku::CairoCanvas>(width, height, background);
}

void InstallAliases() { raku::FontConfig(); }

int DecodePng(const std::vector<std::uint8_t>& bytes, raku::Picture& out) {
  return static_cast<int>(raku::DecodePngNow(bytes, out));
}
int DecodeJpeg(const std::vector<std::uint8_t>& bytes, raku::Picture& out) {
  return static_cast<int>(raku::DecodeJpegNow(bytes, out));
}

const raku::CanvasModuleApi kApi = {NewCairoCanvas,      raku::ResolveFontNow,      raku::FontFamiliesNow,
                                    DecodePng,           raku::EncodePngNow,        DecodeJpeg,
                                    raku::EncodeJpegNow, raku::NewVirtualPrinterNow, InstallAliases};

}  // namespace

extern "C" const raku::CanvasModuleApi* rakupo_canvas_api() { return &kApi; }
