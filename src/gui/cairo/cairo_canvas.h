// The canvas on a Cairo image surface, text through Pango with the canvas
// fonts.
#pragma once
#include <cstdint>
#include <string>

#include "gui/canvas.h"

namespace raku {

class CairoCanvas : public Canvas {
 public:
  CairoCanvas(int width, int height, std::uint32_t background);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  cairo_surface_t* Surface() const override { return surface_; }
  void Fill(std::uint32_t colour) override;
  void Resize(int width, int height, std::uint32_t background) override;
  Extent TextExtent(const std::string& line, const ResolvedFont& font) override;
  void DrawText(int x, int y, const std::string& line, const ResolvedFont& font, std::uint32_t colour,
                bool smooth = true) override;
  void Line(const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2) override;
  void Rectangle(const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2) override;
  void Ellipse(const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2) override;
  void RoundRect(const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2, int cornerWidth,
                 int cornerHeight) override;
  void Polygon(const Pen& pen, const Brush& brush, const Points& points) override;
  void SetPixel(int x, int y, std::uint32_t colour) override;
  Picture GetPicture() const override;
  void PutPicture(const Picture& p, int x, int y) override;
  void SetPicture(const Picture& p) override;
  std::uint32_t PixelAt(int x, int y) const override;
  bool SavePng(const std::string& osPath) const override;

 private:
  int width_, height_;
  cairo_surface_t* surface_ = nullptr;
};

}  // namespace raku
