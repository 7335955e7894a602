#include "desktop/x11_desktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace raku {

struct X11Desktop::State {
  Display* display = nullptr;
  Window root = 0;
  // Keys with no symbols, lent in turn to keysyms the keyboard lacks. The
  // client reads the mapping when it handles the key, maybe later: taking
  // the next spare key for the next character keeps an earlier one's
  // mapping in place while it may still be read.
  std::vector<int> spareKeycodes;
  std::size_t nextSpare = 0;  // keys lent so far

  // Puts `sym` on the next spare key; its code, or 0 when there is none.
  int LendSpareKey(KeySym sym) {
    if (spareKeycodes.empty()) return 0;
    int code = spareKeycodes[nextSpare++ % spareKeycodes.size()];
    KeySym both[2] = {sym, sym};
    XChangeKeyboardMapping(display, code, 2, both, 1);
    XSync(display, False);
    return code;
  }
};

namespace {

// A window property as a list of 32-bit items (XIDs), or empty.
std::vector<unsigned long> WindowListProperty(Display* d, Window w, const char* name) {
  Atom prop = XInternAtom(d, name, True);
  std::vector<unsigned long> out;
  if (prop == None) return out;
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, prop, 0, 1 << 16, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32) {
    auto* items = reinterpret_cast<unsigned long*>(data);  // Xlib hands 32-bit items as longs
    out.assign(items, items + count);
  }
  if (data) XFree(data);
  return out;
}

std::string WindowTitle(Display* d, Window w) {
  Atom netName = XInternAtom(d, "_NET_WM_NAME", True);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", True);
  if (netName != None && utf8 != None) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, netName, 0, 1 << 16, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data && type == utf8 && format == 8) {
      std::string title(reinterpret_cast<char*>(data), count);
      XFree(data);
      return title;
    }
    if (data) XFree(data);
  }
  XTextProperty text;
  std::string title;
  if (XGetWMName(d, w, &text) && text.value) {
    char** list = nullptr;
    int n = 0;
    if (Xutf8TextPropertyToTextList(d, &text, &list, &n) >= Success && list && n > 0) title = list[0];
    if (list) XFreeStringList(list);
    XFree(text.value);
  }
  return title;
}

bool IsShown(Display* d, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// The top-level windows, bottom first: the window manager's stacking list,
// else the children of the root.
std::vector<unsigned long> StackBottomFirst(Display* d, Window root) {
  std::vector<unsigned long> list = WindowListProperty(d, root, "_NET_CLIENT_LIST_STACKING");
  if (list.empty()) list = WindowListProperty(d, root, "_NET_CLIENT_LIST");
  if (!list.empty()) return list;
  Window rootOut, parent, *children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(d, root, &rootOut, &parent, &children, &n) && children) {
    list.assign(children, children + n);
    XFree(children);
  }
  return list;
}

bool HasWindowManager(Display* d, Window root) {
  return !WindowListProperty(d, root, "_NET_SUPPORTING_WM_CHECK").empty();
}

// Errors of windows that vanish while they are asked about are expected.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::unique_ptr<X11Desktop> X11Desktop::Open() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  Display* d = XOpenDisplay(name);
  if (!d) return nullptr;
  int event, error, major, minor;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
    XCloseDisplay(d);
    return nullptr;
  }
  XSetErrorHandler(IgnoreErrors);
  auto s = std::make_unique<State>();
  s->display = d;
  s->root = DefaultRootWindow(d);
  int minCode, maxCode, perCode;
  XDisplayKeycodes(d, &minCode, &maxCode);
  KeySym* map = XGetKeyboardMapping(d, minCode, maxCode - minCode + 1, &perCode);
  for (int code = maxCode; code >= minCode && map; --code) {
    bool empty = true;
    for (int i = 0; i < perCode; ++i)
      if (map[(code - minCode) * perCode + i] != NoSymbol) empty = false;
    if (empty) s->spareKeycodes.push_back(code);
  }
  if (map) XFree(map);
  return std::unique_ptr<X11Desktop>(new X11Desktop(std::move(s)));
}

X11Desktop::X11Desktop(std::unique_ptr<State> state) : s_(std::move(state)) {}

X11Desktop::~X11Desktop() {
  // The lent keys go back to having no symbols, once the last one has had
  // time to be read.
  std::size_t lent = std::min(s_->nextSpare, s_->spareKeycodes.size());
  if (lent > 0) usleep(50000);
  for (std::size_t i = 0; i < lent; ++i) {
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(s_->display, s_->spareKeycodes[i], 2, none, 1);
  }
  XCloseDisplay(s_->display);
}

std::vector<DesktopWindow> X11Desktop::Windows() {
  std::vector<unsigned long> stack = StackBottomFirst(s_->display, s_->root);
  std::vector<DesktopWindow> out;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (!IsShown(s_->display, *it)) continue;
    std::string title = WindowTitle(s_->display, *it);
    if (!title.empty()) out.push_back({*it, std::move(title)});
  }
  return out;
}

void X11Desktop::RequestActivation(unsigned long id) {
  Display* d = s_->display;
  if (HasWindowManager(d, s_->root)) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = id;
    e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // from a pager: the manager obeys without second thoughts
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, s_->root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  } else {
    XRaiseWindow(d, id);
    XSetInputFocus(d, id, RevertToParent, CurrentTime);
  }
  XFlush(d);
}

unsigned long X11Desktop::ActiveWindow() {
  Display* d = s_->display;
  if (HasWindowManager(d, s_->root)) {
    std::vector<unsigned long> active = WindowListProperty(d, s_->root, "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active[0];
  }
  Window focus = 0;
  int revert;
  XGetInputFocus(d, &focus, &revert);
  return focus == PointerRoot ? 0 : focus;
}

bool X11Desktop::Capture(unsigned long id, int& width, int& height, std::vector<std::uint32_t>& pixels) {
  Display* d = s_->display;
  Window w = id ? id : s_->root;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, w, &attributes) || attributes.map_state != IsViewable) return false;
  XImage* image = XGetImage(d, w, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return false;
  width = image->width;
  height = image->height;
  pixels.resize(static_cast<std::size_t>(width) * height);
  unsigned long rm = image->red_mask, gm = image->green_mask, bm = image->blue_mask;
  auto channel = [](unsigned long v, unsigned long mask) -> std::uint32_t {
    if (!mask) return 0;
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    unsigned long m = mask >> shift;
    return static_cast<std::uint32_t>(((v & mask) >> shift) * 255 / m);
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned long v = XGetPixel(image, x, y);
      pixels[static_cast<std::size_t>(y) * width + x] = channel(v, rm) | channel(v, gm) << 8 | channel(v, bm) << 16;
    }
  XDestroyImage(image);
  return true;
}

void X11Desktop::Key(unsigned long keysym, bool down) {
  Display* d = s_->display;
  KeyCode code = XKeysymToKeycode(d, keysym);
  if (code == 0) code = static_cast<KeyCode>(s_->LendSpareKey(keysym));
  if (code == 0) return;
  XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
  XSync(d, False);
}

void X11Desktop::TypeCharacter(char32_t c) {
  Display* d = s_->display;
  // Latin-1 keysyms are the code points; all others are 0x1000000 + the
  // code point.
  KeySym sym = (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF) ? c : 0x1000000 + c;
  if (c == '\r' || c == '\n') sym = XK_Return;
  if (c == '\t') sym = XK_Tab;
  KeyCode code = XKeysymToKeycode(d, sym);
  if (code == 0) {
    int spare = s_->LendSpareKey(sym);
    if (spare == 0) return;
    XTestFakeKeyEvent(d, spare, True, CurrentTime);
    XTestFakeKeyEvent(d, spare, False, CurrentTime);
    XSync(d, False);
    // Give the client a moment to read the mapping before the key is lent
    // again.
    usleep(20000);
    return;
  }
  bool shift = XkbKeycodeToKeysym(d, code, 0, 0) != sym && XkbKeycodeToKeysym(d, code, 0, 1) == sym;
  KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
  if (shift) XTestFakeKeyEvent(d, shiftCode, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(d, shiftCode, False, CurrentTime);
  XSync(d, False);
}

}  // namespace raku
