// What the window tests do to windows under a virtual X server:
//   window_tool find TITLE [EXCEPT_ID [WxH]]
//                                       waits (at most 10 s) for a shown top-level window with this
//                                       title (other than EXCEPT_ID, of this size) and prints its id
//   window_tool grab ID FILE.png [X Y W H]
//                                       saves the window's contents (or that part of them) as a PNG
//   window_tool close ID                asks the window to close, as its close button does
//   window_tool compare A.png B.png [X Y W H]
//                                       exit status 0 when both pictures have the same size and
//                                       the same pixels (in that rectangle only, when given; then
//                                       the sizes may differ), else 1 with the count of differing
//                                       pixels
//   window_tool pixel FILE.png X Y      prints the picture's size and the colour at (X,Y) as
//                                       "WxH RRGGBB"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads the _NET_WM_NAME property as UTF8_STRING, asking for up to 1024 32-bit units (4096 bytes).
// A window without that property gets an empty string.
std::string TitleOf(Display* d, Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data) {
    // With 8-bit data, count is the number of bytes, so the title takes exactly the returned bytes
    // and never relies on a terminator.
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

// The criteria one find command applies. An except of 0 excludes nothing, since no real window has
// id 0 (None).
struct Wanted {
  std::string title;
  Window except = 0;
  int width = 0, height = 0;  // 0: any size
};

// Walks the tree depth-first and pushes a parent before its children. A window that fails the test
// is still searched below. IsViewable also requires every ancestor to be mapped, so hidden
// subtrees never match.
void Collect(Display* d, Window w, const Wanted& wanted, std::vector<Window>& out) {
  XWindowAttributes a;
  if (w != wanted.except && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable &&
      (wanted.width == 0 || (a.width == wanted.width && a.height == wanted.height)) && TitleOf(d, w) == wanted.title)
    out.push_back(w);
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
  // XQueryTree lists children bottom-to-top in stacking order, so among matching siblings the
  // topmost comes last in out.
  for (unsigned i = 0; i < n; ++i) Collect(d, children[i], wanted, out);
  if (children) XFree(children);
}

// 200 tries with 50 ms pauses give the 10-second limit.
int Find(Display* d, const Wanted& wanted) {
  for (int tries = 0; tries < 200; ++tries) {
    std::vector<Window> found;
    Collect(d, DefaultRootWindow(d), wanted, found);
    if (!found.empty()) {
      // The id is printed in decimal as %lu, which is what main's strtoul reads back for grab and
      // close.
      std::printf("%lu\n", found.back());
      return 0;
    }
    usleep(50000);
  }
  std::fprintf(stderr, "window_tool: no window titled %s\n", wanted.title.c_str());
  return 1;
}

// A width or height of 0 or less means the whole window. If the rectangle does not fit inside the
// window, XGetImage returns null and the status is 1.
int Grab(Display* d, Window w, const char* file, int left, int top, int width, int height) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return 1;
  if (width <= 0 || height <= 0) {
    width = a.width;
    height = a.height;
  }
  XImage* image = XGetImage(d, w, left, top, width, height, AllPlanes, ZPixmap);
  if (!image) return 1;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      // Keeps the low 24 bits of the pixel value. This matches cairo's xRGB word when the visual
      // holds red, green and blue in bits 16-23, 8-15 and 0-7.
      reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = static_cast<std::uint32_t>(p & 0xFFFFFF);
    }
  // Cairo must be told the data was written directly, before it encodes the surface.
  cairo_surface_mark_dirty(s);
  int status = cairo_surface_write_to_png(s, file) == CAIRO_STATUS_SUCCESS ? 0 : 1;
  cairo_surface_destroy(s);
  XDestroyImage(image);
  return status;
}

// Sends the WM_PROTOCOLS / WM_DELETE_WINDOW client message that window managers send for the close
// button. With NoEventMask it goes to the client that created the window, and the tool does not
// wait for the window to go.
int Close(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
  return 0;
}

// Bad or unreadable files give 1, the same status as differing pictures.
int Compare(const char* a, const char* b, int left = 0, int top = 0, int width = 0, int height = 0) {
  cairo_surface_t* s1 = cairo_image_surface_create_from_png(a);
  cairo_surface_t* s2 = cairo_image_surface_create_from_png(b);
  int status = 1;
  if (cairo_surface_status(s1) || cairo_surface_status(s2)) {
    std::fprintf(stderr, "window_tool: cannot read %s or %s\n", a, b);
  } else if (width > 0
                 ? std::min(cairo_image_surface_get_width(s1), cairo_image_surface_get_width(s2)) < left + width ||
                       std::min(cairo_image_surface_get_height(s1), cairo_image_surface_get_height(s2)) < top + height
                 : cairo_image_surface_get_width(s1) != cairo_image_surface_get_width(s2) ||
                       cairo_image_surface_get_height(s1) != cairo_image_surface_get_height(s2)) {
    std::fprintf(stderr, "window_tool: sizes differ: %dx%d and %dx%d\n", cairo_image_surface_get_width(s1),
                 cairo_image_surface_get_height(s1), cairo_image_surface_get_width(s2),
                 cairo_image_surface_get_height(s2));
  } else {
    int w = cairo_image_surface_get_width(s1), h = cairo_image_surface_get_height(s1);
    if (width > 0) {
      // w and h become the rectangle's right and bottom edges, not its size.
      w = left + width;
      h = top + height;
    }
    long differing = 0;
    for (int y = top; y < h; ++y)
      for (int x = left; x < w; ++x) {
        auto p1 = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s1) +
                                                   y * cairo_image_surface_get_stride(s1))[x];
        auto p2 = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s2) +
                                                   y * cairo_image_surface_get_stride(s2))[x];
        // The top byte (unused or alpha) is ignored, so only the colour counts.
        if ((p1 & 0xFFFFFF) != (p2 & 0xFFFFFF)) ++differing;
      }
    // The total is width times height of the compared area, e.g. 2500 for a 50x50 rectangle.
    if (differing) std::fprintf(stderr, "window_tool: %ld of %d pixels differ\n", differing, (w - left) * (h - top));
    status = differing ? 1 : 0;
  }
  cairo_surface_destroy(s1);
  cairo_surface_destroy(s2);
  return status;
}

int Pixel(const char* file, int x, int y) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(file);
  if (cairo_surface_status(s)) return 1;
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  std::uint32_t p = 0;
  // An out-of-range point prints 000000 and still returns 0, together with the size.
  if (x >= 0 && y >= 0 && x < w && y < h)
    p = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
  std::printf("%dx%d %06X\n", w, h, p & 0xFFFFFF);
  cairo_surface_destroy(s);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Two arguments at least, since every command takes an operand.
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_tool find|grab|close|compare ...\n");
    return 2;
  }
  std::string what = argv[1];
  // compare and pixel are handled before the display is opened, so they work without an X server.
  if (what == "compare" && argc == 4) return Compare(argv[2], argv[3]);
  if (what == "compare" && argc == 8)
    return Compare(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]));
  if (what == "pixel" && argc == 5) return Pixel(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "window_tool: no display\n");
    return 2;
  }
  // Stays 2 for an unknown command or a wrong argument count.
  int status = 2;
  if (what == "find") {
    Wanted wanted;
    wanted.title = argv[2];
    if (argc > 3) wanted.except = std::strtoul(argv[3], nullptr, 10);
    // If the size does not parse, 0 stays and any size matches.
    if (argc > 4) std::sscanf(argv[4], "%dx%d", &wanted.width, &wanted.height);
    status = Find(d, wanted);
  } else {
    Window w = std::strtoul(argv[2], nullptr, 10);
    if (what == "grab" && argc == 4) status = Grab(d, w, argv[3], 0, 0, 0, 0);
    if (what == "grab" && argc == 8)
      status = Grab(d, w, argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]));
    if (what == "close") status = Close(d, w);
  }
  XCloseDisplay(d);
  return status;
}
