// A drawing surface with no window behind it. The window host shows it; the
// console host keeps it off screen; either can save it as a PNG. The pixels
// are made by the canvas module (Cairo and Pango, src/gui/cairo/), which is
// loaded the first time a canvas is needed: output that never reaches the
// pixels costs no font or drawing library.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/figures.h"
#include "gui/fonts.h"
#include "gui/picture.h"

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
  // painting its background; smoothed (grey antialiasing) or with hard edges.
  virtual void DrawText(int x, int y, const std::string& line, const ResolvedFont& font, std::uint32_t colour,
                        bool smooth = true) = 0;

  // Figures by the drawing rules of gui/figures.h.
  virtual void Line(const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2) = 0;
  virtual void Rectangle(const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2) = 0;
  virtual void Ellipse(const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2) = 0;
  virtual void RoundRect(const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2, int cornerWidth,
                         int cornerHeight) = 0;
  virtual void Polygon(const Pen& pen, const Brush& brush, const Points& points) = 0;
  // One pixel; nothing outside the canvas.
  virtual void SetPixel(int x, int y, std::uint32_t colour) = 0;

  // The pixels as a 32-bit picture; a picture drawn with its top-left corner
  // at (x,y) (clipped); a picture that becomes the whole canvas, its size
  // included.
  virtual Picture GetPicture() const = 0;
  virtual void PutPicture(const Picture& p, int x, int y) = 0;
  virtual void SetPicture(const Picture& p) = 0;
  // The pixel format the canvas claims (画像ビット数変更 sets it; a figure
  // makes the canvas 24-bit again). A bitmap file is written at it.
  int formatBits = 24;

  // The colour number of a pixel; 0 outside the canvas.
  virtual std::uint32_t PixelAt(int x, int y) const = 0;
  // Writes the picture as a PNG file (a path for the OS); false on failure.
  virtual bool SavePng(const std::string& osPath) const = 0;
};

// A canvas of at least 1×1 pixels filled with `background`. Loads the canvas
// module the first time; raises a script error when it cannot.
std::unique_ptr<Canvas> NewCanvas(int width, int height, std::uint32_t background);

class PrinterDevice;
struct VirtualPrinterOptions;

// What the canvas module exports as rakupo_canvas_api: canvases, fonts, the
// picture codecs that need libraries (gui/codecs.h) and the virtual printer
// (gui/printer.h), whose PDF files Cairo writes.
struct CanvasModuleApi {
  std::unique_ptr<Canvas> (*newCanvas)(int width, int height, std::uint32_t background);
  ResolvedFont (*resolveFont)(const std::string& description, const std::string& sizeVariable);
  std::vector<std::string> (*fontFamilies)();
  int (*decodePng)(const std::vector<std::uint8_t>& bytes, Picture& out);
  bool (*encodePng)(const Picture& p, std::vector<std::uint8_t>& out);
  int (*decodeJpeg)(const std::vector<std::uint8_t>& bytes, Picture& out);
  bool (*encodeJpeg)(const Picture& p, int quality, std::vector<std::uint8_t>& out);
  std::unique_ptr<PrinterDevice> (*newVirtualPrinter)(const VirtualPrinterOptions& options);
  void (*installFontAliases)();
};

}  // namespace raku
