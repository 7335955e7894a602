#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gui/cairo/figure_drawing.h"
#include "gui/canvas.h"
#include "gui/colour.h"

namespace raku {

namespace {

// Cairo keeps coordinates in 24.8 fixed point; figures reaching further out
// than this are cut here, where the difference cannot show on any canvas.
constexpr double kFar = 1 << 21;

double Clamp(double v) { return std::clamp(v, -kFar, kFar); }

// Pixels along a width-1 pen: on and off runs (Windows' cosmetic patterns).
const std::vector<int>& DashPattern(int style) {
  static const std::vector<int> kSolid, kDash = {18, 6}, kDot = {3, 3}, kDashDot = {9, 6, 3, 6},
                                        kDashDotDot = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case kPenDash:
      return kDash;
    case kPenDot:
      return kDot;
    case kPenDashDot:
      return kDashDot;
    case kPenDashDotDot:
      return kDashDotDot;
    default:
      return kSolid;
  }
}

// The style a pen draws with: patterns only at width 1.
int EffectiveStyle(const Pen& pen) {
  if (pen.style == kPenClear) return kPenClear;
  return std::max(pen.width, 1) == 1 ? pen.style : kPenSolid;
}

void SetColour(cairo_t* cr, std::uint32_t colour) {
  Rgb c = ToRgb(colour);
  cairo_set_source_rgb(cr, c.red, c.green, c.blue);
}

// Whether pattern bit (x,y) of an 8×8 hatch is set.
bool HatchBit(int style, int x, int y) {
  bool horizontal = y == 3, vertical = x == 3, forward = x == y, backward = x + y == 7;
  switch (style) {
    case kBrushHorizontal:
      return horizontal;
    case kBrushVertical:
      return vertical;
    case kBrushForwardDiagonal:
      return forward;
    case kBrushBackwardDiagonal:
      return backward;
    case kBrushCross:
      return horizontal || vertical;
    case kBrushDiagonalCross:
      return forward || backward;
    default:
      return true;
  }
}

class Painter {
 public:
  explicit Painter(Canvas& c) : canvas_(c), cr_(cairo_create(c.Surface())) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    c.formatBits = 24;
  }
  ~Painter() { cairo_destroy(cr_); }
  cairo_t* cr() { return cr_; }

  // Fills the current path with the brush (keeps the path).
  void FillWith(const Brush& brush) {
    if (brush.style == kBrushClear) return;
    if (brush.style == kBrushSolid) {
      SetColour(cr_, brush.colour);
      cairo_fill_preserve(cr_);
      return;
    }
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    int stride = cairo_image_surface_get_stride(tile);
    for (int y = 0; y < 8; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
      for (int x = 0; x < 8; ++x) row[x] = HatchBit(brush.style, x, y) ? PixelOfColour(brush.colour) : 0;
    }
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr_, pattern);
    cairo_fill_preserve(cr_);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(tile);
  }

  // Strokes the current path with the pen (and clears the path).
  void StrokeWith(const Pen& pen, const Brush& brush, bool roundEnds) {
    int style = EffectiveStyle(pen);
    if (style == kPenClear) {
      cairo_new_path(cr_);
      return;
    }
    cairo_set_line_width(cr_, std::max(pen.width, 1));
    cairo_set_line_cap(cr_, roundEnds && pen.width > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, pen.width > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    const auto& dashes = DashPattern(style);
    if (!dashes.empty() && brush.style == kBrushSolid) {
      SetColour(cr_, brush.colour);  // the gaps
      cairo_stroke_preserve(cr_);
    }
    std::vector<double> d(dashes.begin(), dashes.end());
    cairo_set_dash(cr_, d.data(), static_cast<int>(d.size()), 0);
    SetColour(cr_, pen.colour);
    cairo_stroke(cr_);
  }

  // The offset of outlines: odd widths on pixel centres.
  static double Offset(const Pen& pen) { return std::max(pen.width, 1) % 2 ? 0.5 : 0.0; }

  Canvas& canvas_;

 private:
  cairo_t* cr_;
};

void Normalise(int& a, int& b) {
  if (a > b) std::swap(a, b);
}

// A width-1 line step by step (Bresenham), the end pixel left out, its
// pattern counted along the pixels; gaps in the brush colour when solid.
void PixelLine(Canvas& c, const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2) {
  const auto& pattern = DashPattern(EffectiveStyle(pen));
  std::uint32_t on = PixelOfColour(pen.colour), off = PixelOfColour(brush.colour);
  bool paintGaps = !pattern.empty() && brush.style == kBrushSolid;
  cairo_surface_t* s = c.Surface();
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  std::size_t segment = 0;
  int left = pattern.empty() ? 0 : pattern[0];
  while (x != x2 || y != y2) {
    bool draw = pattern.empty() || segment % 2 == 0;
    if ((draw || paintGaps) && x >= 0 && y >= 0 && x < c.Width() && y < c.Height())
      reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x] = draw ? on : off;
    if (!pattern.empty() && --left == 0) {
      segment = (segment + 1) % pattern.size();
      left = pattern[segment];
    }
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  cairo_surface_mark_dirty(s);
}

// A rounded rectangle path inside (l,t)-(r,b) with corner radii rx, ry.
void RoundRectPath(cairo_t* cr, double l, double t, double r, double b, double rx, double ry) {
  rx = std::min(rx, (r - l) / 2);
  ry = std::min(ry, (b - t) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    return;
  }
  cairo_new_sub_path(cr);
  auto corner = [&](double cx, double cy, double from, double to) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, to);
    cairo_restore(cr);
  };
  corner(r - rx, t + ry, -M_PI / 2, 0);
  corner(r - rx, b - ry, 0, M_PI / 2);
  corner(l + rx, b - ry, M_PI / 2, M_PI);
  corner(l + rx, t + ry, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void EllipsePath(cairo_t* cr, double l, double t, double r, double b) {
  if (r - l <= 0 || b - t <= 0) {
    cairo_move_to(cr, l, t);
    cairo_line_to(cr, r, b);
    return;
  }
  cairo_save(cr);
  cairo_translate(cr, (l + r) / 2, (t + b) / 2);
  cairo_scale(cr, (r - l) / 2, (b - t) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

}  // namespace

void DrawLine(Canvas& c, const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2) {
  if (EffectiveStyle(pen) == kPenClear) return;
  c.formatBits = 24;
  constexpr int kNear = 1 << 15;
  if (std::max(pen.width, 1) == 1 && std::abs(x1) < kNear && std::abs(y1) < kNear && std::abs(x2) < kNear &&
      std::abs(y2) < kNear) {
    PixelLine(c, pen, brush, x1, y1, x2, y2);
    return;
  }
  Painter p(c);
  double o = Painter::Offset(pen);
  cairo_move_to(p.cr(), Clamp(x1 + o), Clamp(y1 + o));
  cairo_line_to(p.cr(), Clamp(x2 + o), Clamp(y2 + o));
  p.StrokeWith(pen, brush, true);
}

void DrawRectangle(Canvas& c, const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2) {
  Normalise(x1, x2);
  Normalise(y1, y2);
  Painter p(c);
  cairo_rectangle(p.cr(), Clamp(x1), Clamp(y1), Clamp(x2) - Clamp(x1), Clamp(y2) - Clamp(y1));
  p.FillWith(brush);
  cairo_new_path(p.cr());
  double o = Painter::Offset(pen);
  double l = Clamp(x1 + o), t = Clamp(y1 + o), r = Clamp(x2 - 1 + o), b = Clamp(y2 - 1 + o);
  if (r < l || b < t) return;
  cairo_rectangle(p.cr(), l, t, r - l, b - t);
  p.StrokeWith(pen, brush, false);
}

void DrawEllipse(Canvas& c, const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2) {
  Normalise(x1, x2);
  Normalise(y1, y2);
  Painter p(c);
  EllipsePath(p.cr(), Clamp(x1), Clamp(y1), Clamp(x2), Clamp(y2));
  p.FillWith(brush);
  cairo_new_path(p.cr());
  double o = Painter::Offset(pen);
  EllipsePath(p.cr(), Clamp(x1 + o), Clamp(y1 + o), Clamp(x2 - 1 + o), Clamp(y2 - 1 + o));
  p.StrokeWith(pen, brush, false);
}

void DrawRoundRect(Canvas& c, const Pen& pen, const Brush& brush, int x1, int y1, int x2, int y2, int cornerWidth,
                   int cornerHeight) {
  Normalise(x1, x2);
  Normalise(y1, y2);
  double rx = std::abs(cornerWidth) / 2.0, ry = std::abs(cornerHeight) / 2.0;
  Painter p(c);
  RoundRectPath(p.cr(), Clamp(x1), Clamp(y1), Clamp(x2), Clamp(y2), rx, ry);
  p.FillWith(brush);
  cairo_new_path(p.cr());
  double o = Painter::Offset(pen);
  RoundRectPath(p.cr(), Clamp(x1 + o), Clamp(y1 + o), Clamp(x2 - 1 + o), Clamp(y2 - 1 + o), rx, ry);
  p.StrokeWith(pen, brush, false);
}

void DrawPolygon(Canvas& c, const Pen& pen, const Brush& brush, const Points& points) {
  if (points.empty()) return;
  Painter p(c);
  auto path = [&](double o) {
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), Clamp(points[0].first + o), Clamp(points[0].second + o));
    for (std::size_t i = 1; i < points.size(); ++i)
      cairo_line_to(p.cr(), Clamp(points[i].first + o), Clamp(points[i].second + o));
    cairo_close_path(p.cr());
  };
  path(0);
  p.FillWith(brush);
  path(Painter::Offset(pen));
  p.StrokeWith(pen, brush, false);
}

void SetCanvasPixel(Canvas& c, int x, int y, std::uint32_t colour) {
  if (x < 0 || y < 0 || x >= c.Width() || y >= c.Height()) return;
  cairo_surface_t* s = c.Surface();
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x] = PixelOfColour(colour);
  cairo_surface_mark_dirty(s);
}

}  // namespace raku
