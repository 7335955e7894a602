// The windows of the X desktop: listing the top-level windows, bringing one
// to the front and sending it keys through the XTEST extension. Texts are
// UTF-8. Everything fails softly: without a display there is no desktop.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace raku {

struct DesktopWindow {
  unsigned long id = 0;
  std::string title;  // UTF-8
};

class X11Desktop {
 public:
  // The desktop of $DISPLAY, or null when there is none (no display, or no
  // XTEST extension to send keys with).
  static std::unique_ptr<X11Desktop> Open();
  ~X11Desktop();
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  // The visible top-level windows that have a title, front first.
  std::vector<DesktopWindow> Windows();
  // Asks the window manager (or, without one, the server) to bring the
  // window to the front and give it the focus.
  void RequestActivation(unsigned long id);
  // The window in front (the one with the focus), 0 when unknown.
  unsigned long ActiveWindow();

  // The pixels of a window's client area (id 0: the whole screen) as
  // colour numbers (red in the low byte), rows from the top; false when the
  // window cannot be read (gone, or not mapped).
  bool Capture(unsigned long id, int& width, int& height, std::vector<std::uint32_t>& pixels);

  // Presses or releases the key of an X keysym; a keysym the keyboard lacks
  // is put on a spare key for the moment.
  void Key(unsigned long keysym, bool down);
  // Types one character: its key, with Shift when the layout wants it, or a
  // spare key carrying it.
  void TypeCharacter(char32_t c);

 private:
  struct State;
  explicit X11Desktop(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
};

}  // namespace raku
