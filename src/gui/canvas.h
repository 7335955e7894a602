// A drawing surface with no window behind it: a Cairo image surface, text
// through Pango with the canvas fonts. The window host shows it; the console
// host keeps it off screen; either can save it as a PNG.
#pragma once
#include <cstdint>
#include <string>

#include "gui/fonts.h"
#include "gui/picture.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace raku {

class Canvas {
 public:
  Canvas(int width, int height, std::uint32_t background);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  cairo_surface_t* Surface() const { return surface_; }

  // Fills the whole canvas with one colour (a colour number).
  void Fill(std::uint32_t colour);
  // A new size that keeps what was drawn at (0,0): a larger canvas is filled
  // with `background` beyond the old picture; a smaller one loses what falls
  // outside it for good.
  void Resize(int width, int height, std::uint32_t background);

  // Size in pixels of one line of text (Shift-JIS) in a font.
  struct Extent {
    int width, height;
  };
  Extent TextExtent(const std::string& line, const ResolvedFont& font);
  // Draws one line of text with its top-left corner at (x,y), without
  // painting its background; smoothed (grey antialiasing) or with hard edges.
  void DrawText(int x, int y, const std::string& line, const ResolvedFont& font, std::uint32_t colour,
                bool smooth = true);

  // The pixels as a 32-bit picture; a picture drawn with its top-left corner
  // at (x,y) (clipped); a picture that becomes the whole canvas, its size
  // included.
  Picture GetPicture() const;
  void PutPicture(const Picture& p, int x, int y);
  void SetPicture(const Picture& p);
  // The pixel format the canvas claims (画像ビット数変更 sets it; a figure
  // makes the canvas 24-bit again). A bitmap file is written at it.
  int formatBits = 24;

  // The colour number of a pixel; 0 outside the canvas.
  std::uint32_t PixelAt(int x, int y) const;
  // Writes the picture as a PNG file (a path for the OS); false on failure.
  bool SavePng(const std::string& osPath) const;

 private:
  int width_, height_;
  cairo_surface_t* surface_ = nullptr;
};

}  // namespace raku
