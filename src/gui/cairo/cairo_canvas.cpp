#include "gui/cairo/cairo_canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>

#include "base/encoding.h"
#include "gui/cairo/figure_drawing.h"
#include "gui/cairo/font_map.h"
#include "gui/cairo/picture_cairo.h"
#include "gui/colour.h"

namespace raku {

namespace {

cairo_surface_t* NewSurface(int width, int height) {
  return cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1));
}

void FillRect(cairo_t* cr, double x, double y, double w, double h, std::uint32_t colour) {
  Rgb c = ToRgb(colour);
  cairo_set_source_rgb(cr, c.red, c.green, c.blue);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// A layout of one line in the canvas context and font; the caller frees it.
PangoLayout* NewLayout(cairo_t* cr, const std::string& line, const ResolvedFont& font, bool smooth = true) {
  static PangoContext* context = NewCanvasContext();
  static PangoContext* hard = [] {
    PangoContext* c = NewCanvasContext();
    cairo_font_options_t* options = cairo_font_options_copy(pango_cairo_context_get_font_options(c));
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    pango_cairo_context_set_font_options(c, options);
    cairo_font_options_destroy(options);
    return c;
  }();
  PangoContext* use = smooth ? context : hard;
  pango_cairo_update_context(cr, use);
  PangoLayout* layout = pango_layout_new(use);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, font.family.c_str());
  pango_font_description_set_size(desc, static_cast<int>(font.points * PANGO_SCALE));
  pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  if (font.underline) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  std::string utf8 = SjisToUtf8(line);
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  return layout;
}

}  // namespace

CairoCanvas::CairoCanvas(int width, int height, std::uint32_t background)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), surface_(NewSurface(width, height)) {
  Fill(background);
}

CairoCanvas::~CairoCanvas() { cairo_surface_destroy(surface_); }

void CairoCanvas::Fill(std::uint32_t colour) {
  cairo_t* cr = cairo_create(surface_);
  FillRect(cr, 0, 0, width_, height_, colour);
  cairo_destroy(cr);
}

void CairoCanvas::Resize(int width, int height, std::uint32_t background) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  cairo_surface_t* next = NewSurface(width, height);
  cairo_t* cr = cairo_create(next);
  FillRect(cr, 0, 0, width, height, background);
  cairo_set_source_surface(cr, surface_, 0, 0);
  cairo_rectangle(cr, 0, 0, std::min(width, width_), std::min(height, height_));
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface_);
  surface_ = next;
  width_ = width;
  height_ = height;
}

Canvas::Extent CairoCanvas::TextExtent(const std::string& line, const ResolvedFont& font) {
  cairo_t* cr = cairo_create(surface_);
  PangoLayout* layout = NewLayout(cr, line, font);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  cairo_destroy(cr);
  return {logical.width, logical.height};
}

void CairoCanvas::DrawText(int x, int y, const std::string& line, const ResolvedFont& font, std::uint32_t colour,
                           bool smooth) {
  cairo_t* cr = cairo_create(surface_);
  if (!smooth) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  PangoLayout* layout = NewLayout(cr, line, font, smooth);
  Rgb c = ToRgb(colour);
  cairo_set_source_rgb(cr, c.red, c.green, c.blue);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  cairo_destroy(cr);
}

std::uint32_t CairoCanvas::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
  return ColourOfPixel(row[x]);
}

Picture CairoCanvas::GetPicture() const { return PictureOfSurface(surface_); }

void CairoCanvas::PutPicture(const Picture& p, int x, int y) {
  if (p.Empty()) return;
  cairo_surface_t* source = SurfaceOfPicture(p);
  cairo_t* cr = cairo_create(surface_);
  cairo_set_source_surface(cr, source, x, y);
  cairo_rectangle(cr, x, y, p.width, p.height);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(source);
}

void CairoCanvas::SetPicture(const Picture& p) {
  cairo_surface_t* next = SurfaceOfPicture(p);
  if (cairo_surface_status(next) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(next);
    return;
  }
  cairo_surface_destroy(surface_);
  surface_ = next;
  width_ = cairo_image_surface_get_width(next);
  height_ = cairo_image_surface_get_height(next);
}

void CairoCanvas::Line(const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2) {
  DrawLine(*this, pen, brush, x1, y1, x2, y2);
}
void CairoCanvas::Rectangle(const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2) {
  DrawRectangle(*this, pen, brush, x1, y1, x2, y2);
}
void CairoCanvas::Ellipse(const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2) {
  DrawEllipse(*this, pen, brush, x1, y1, x2, y2);
}
void CairoCanvas::RoundRect(const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2, int cornerWidth,
                            int cornerHeight) {
  DrawRoundRect(*this, pen, brush, x1, y1, x2, y2, cornerWidth, cornerHeight);
}
void CairoCanvas::Polygon(const Pen& pen, const Brush& brush, const Points& points) {
  DrawPolygon(*this, pen, brush, points);
}
void CairoCanvas::SetPixel(int x, int y, std::uint32_t colour) { SetCanvasPixel(*this, x, y, colour); }

bool CairoCanvas::SavePng(const std::string& osPath) const {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, osPath.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace raku
