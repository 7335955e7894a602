// オブジェクト丸く: a window clipped to a rectangle with rounded corners.
// A top-level window takes the shape through the toolkit; a child control
// through its GDK window, which only a control with a window of its own
// has (panels, canvases, editors, grids); a native control that draws in
// its parent's window (a button, a check box) cannot be shaped on GTK.
#include <gtk/gtk.h>
#include <wx/nonownedwnd.h>
#include <wx/region.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/wx/part_controls.h"

namespace raku {

namespace {

// The rows of a w×h rectangle whose corners are quarters of an n×n
// ellipse, as rectangles (the straight middle as one).
std::vector<wxRect> RoundedRows(int w, int h, int n) {
  std::vector<wxRect> rows;
  double rx = std::min(n, w) / 2.0, ry = std::min(n, h) / 2.0;
  int band = static_cast<int>(std::ceil(ry));
  auto inset = [&](int y) {
    double dy = (ry - y - 0.5) / ry;
    if (dy <= 0) return 0;
    return static_cast<int>(std::lround(rx - rx * std::sqrt(std::max(0.0, 1 - dy * dy))));
  };
  for (int y = 0; y < band && y < h; ++y) {
    int in = inset(y);
    rows.emplace_back(in, y, w - 2 * in, 1);
    if (h - 1 - y > y) rows.emplace_back(in, h - 1 - y, w - 2 * in, 1);
  }
  if (h - 2 * band > 0) rows.emplace_back(0, band, w, h - 2 * band);
  return rows;
}

}  // namespace

bool ShapePart(wxWindow* w, int corner) {
  wxSize size = w->IsTopLevel() ? w->GetSize() : w->GetClientSize();
  if (size.x <= 0 || size.y <= 0) return false;
  std::vector<wxRect> rows;
  if (corner > 0) rows = RoundedRows(size.x, size.y, corner);
  if (auto* top = dynamic_cast<wxNonOwnedWindow*>(w)) {
    wxRegion region;
    for (const wxRect& r : rows) region.Union(r);
    return top->SetShape(region);
  }
  auto* widget = static_cast<GtkWidget*>(w->GetHandle());
  if (!widget || !gtk_widget_get_has_window(widget)) return false;
  if (!gtk_widget_get_realized(widget)) gtk_widget_realize(widget);
  if (corner <= 0) {
    gtk_widget_shape_combine_region(widget, nullptr);
    return true;
  }
  cairo_region_t* region = cairo_region_create();
  for (const wxRect& r : rows) {
    cairo_rectangle_int_t rect{r.x, r.y, r.width, r.height};
    cairo_region_union_rectangle(region, &rect);
  }
  gtk_widget_shape_combine_region(widget, region);
  cairo_region_destroy(region);
  return true;
}

}  // namespace raku
