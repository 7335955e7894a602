/*
 * Paints a canvas into a wx device context: the background colour first, then the canvas at (0,0),
 * scaled to the area when stretching is asked for and the sizes differ. With a Cairo context
 * behind the device, the canvas's Cairo surface is painted directly with nearest-pixel filtering.
 * Otherwise its pixels are converted row by row into a wxImage, rescaled the same way and drawn as
 * a bitmap.
 */
#include "gui/wx/canvas_view.h"

#include <cairo.h>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include "gui/canvas.h"
#include "gui/colour.h"

namespace raku {

void PaintCanvas(wxDC& dc, const Canvas* canvas, std::uint32_t background, const wxSize& area, bool stretch) {
  Channels back = ToChannels(background);
  bool scaled =
      canvas && stretch && area.x > 0 && area.y > 0 && (area.x != canvas->Width() || area.y != canvas->Height());
  if (auto* cr = static_cast<cairo_t*>(dc.GetHandle())) {
    // Save and restore keep the scale and source from reaching later drawing on the same context.
    cairo_save(cr);
    cairo_set_source_rgb(cr, back.red / 255.0, back.green / 255.0, back.blue / 255.0);
    cairo_paint(cr);
    if (canvas) {
      if (scaled) cairo_scale(cr, double(area.x) / canvas->Width(), double(area.y) / canvas->Height());
      cairo_set_source_surface(cr, canvas->Surface(), 0, 0);
      // Stretched pixels stay whole pixels, as a bitmap stretched colour
      // on colour shows.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
    }
    cairo_restore(cr);
    return;
  }
  // A device context without a Cairo context behind it: through a bitmap.
  dc.SetBackground(wxBrush(wxColour(back.red, back.green, back.blue)));
  dc.Clear();
  if (!canvas) return;
  cairo_surface_t* s = canvas->Surface();
  // Flushed before its bytes are read directly, so pending Cairo drawing is in them.
  cairo_surface_flush(s);
  int w = canvas->Width(), h = canvas->Height();
  wxImage image(w, h, false);
  const unsigned char* data = cairo_image_surface_get_data(s);
  // Rows lie stride bytes apart, which may be more than 4 × width, so each row is found from the
  // stride.
  int stride = cairo_image_surface_get_stride(s);
  unsigned char* out = image.GetData();
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      Channels c = ToChannels(ColourOfPixel(row[x]));
      *out++ = c.red;
      *out++ = c.green;
      *out++ = c.blue;
    }
  }
  if (scaled) image.Rescale(area.x, area.y, wxIMAGE_QUALITY_NEAREST);
  dc.DrawBitmap(wxBitmap(image), 0, 0);
}

}  // namespace raku
