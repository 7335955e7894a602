// Pictures and Cairo image surfaces, converted in one place.
#pragma once
#include "gui/picture.h"

typedef struct _cairo_surface cairo_surface_t;

namespace raku {

// A new RGB24 image surface holding the picture; the caller destroys it.
cairo_surface_t* SurfaceOfPicture(const Picture& p);
// The pixels of an image surface as a 32-bit picture (the fourth byte is the
// surface's own alpha, 0 on opaque surfaces).
Picture PictureOfSurface(cairo_surface_t* surface);

}  // namespace raku
