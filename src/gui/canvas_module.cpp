/*
 * Forwards canvases, font lookup, the PNG and JPEG codecs and the virtual printer to the function
 * table the canvas module exports, so its libraries load only once one of these is called. The
 * table is fetched on the first call and reused after that.
 */
#include "core/modules.h"
#include "gui/canvas.h"
#include "gui/codecs.h"
#include "gui/printer.h"

// Linked in directly where the canvas module's code is part of the program
// (the unit tests); otherwise loaded with the module.
extern "C" const raku::CanvasModuleApi* rakupo_canvas_api() __attribute__((weak));

namespace raku {
namespace {

const CanvasModuleApi& Api() {
  static const CanvasModuleApi* api = [] {
    // A weak declaration that nothing defines is null; then the module is opened by name, and its
    // exported function is looked up and called.
    if (rakupo_canvas_api) return rakupo_canvas_api();
    using Get = const CanvasModuleApi* (*)();
    return reinterpret_cast<Get>(ModuleSymbol(OpenModule("canvas"), "rakupo_canvas_api"))();
  }();
  return *api;
}

}  // namespace

std::unique_ptr<Canvas> NewCanvas(int width, int height, std::uint32_t background) {
  return Api().newCanvas(width, height, background);
}

std::vector<std::string> InstalledFontFamilies() { return Api().fontFamilies(); }

DecodeError DecodePng(const Bytes& bytes, Picture& out) {
  // The module returns a plain int, cast here to DecodeError, so both sides must number its values
  // alike.
  return static_cast<DecodeError>(Api().decodePng(bytes, out));
}
bool EncodePng(const Picture& p, Bytes& out) { return Api().encodePng(p, out); }
DecodeError DecodeJpeg(const Bytes& bytes, Picture& out) {
  return static_cast<DecodeError>(Api().decodeJpeg(bytes, out));
}
bool EncodeJpeg(const Picture& p, int quality, Bytes& out) { return Api().encodeJpeg(p, quality, out); }

std::unique_ptr<PrinterDevice> NewVirtualPrinter(const VirtualPrinterOptions& options) {
  return Api().newVirtualPrinter(options);
}

ResolvedFont ResolveFontDescription(const std::string& description, const std::string& sizeVariable) {
  return Api().resolveFont(description, sizeVariable);
}

void InstallFontAliases() { Api().installFontAliases(); }

}  // namespace raku
