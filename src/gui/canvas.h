// A drawing surface with no window behind it. The window host shows it; the
// console host keeps it off screen; either can save it as a PNG. The pixels
// are made by the canvas module (Cairo and Pango, src/gui/cairo/), which is
// loaded the first time a canvas is needed: output that never reaches the
// pixels costs no font or drawing library.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "gui/fonts.h"

typedef struct _cairo_surface cairo_surface_t;

namespace raku {

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The Cairo image surface (RGB24) holding the pixels, for a host to paint.
  virtual cairo_surface_t* Surface() const = 0;

  // Fills the whole canvas with one colour (a colour number).
  virtual void Fill(std::uint32_t colour) = 0;
  // A new size that keeps what was drawn at (0,0): a larger canvas is filled
  // with `background` beyond the old picture; a smaller one loses what falls
  // outside it for good.
  virtual void Resize(int width, int height, std::uint32_t background) = 0;

  // Size in pixels of one line of text (Shift-JIS) in a font.
  struct Extent {
    int width, height;
  };
  virtual Extent TextExtent(const std::string& line, const ResolvedFont& font) = 0;
  // Draws one line of text with its top-left corner at (x,y), without
  // painting its background.
  virtual void DrawText(int x, int y, const std::string& line, const ResolvedFont& font, std::uint32_t colour) = 0;

  // The colour number of a pixel; 0 outside the canvas.
  virtual std::uint32_t PixelAt(int x, int y) const = 0;
  // Writes the picture as a PNG file (a path for the OS); false on failure.
  virtual bool SavePng(const std::string& osPath) const = 0;
};

// A canvas of at least 1×1 pixels filled with `background`. Loads the canvas
// module the first time; raises a script error when it cannot.
std::unique_ptr<Canvas> NewCanvas(int width, int height, std::uint32_t background);

// What the canvas module exports as rakupo_canvas_api.
struct CanvasModuleApi {
  std::unique_ptr<Canvas> (*newCanvas)(int width, int height, std::uint32_t background);
  ResolvedFont (*resolveFont)(const std::string& description, const std::string& sizeVariable);
  void (*installFontAliases)();
};

}  // namespace raku
