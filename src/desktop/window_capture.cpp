// Window capture for 窓キャプチャー: the pixels of the X11 desktop or of a
// window found by its title. The drawing commands reach it through the
// module's C entry point, so they never load Xlib themselves.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop/x11_desktop.h"

// Captures the desktop (`titleUtf8` null) or the window with that title,
// brought to the front first; `settle` runs after a pause, while the window
// comes up. Returns 1 with the pixels (colour numbers, rows from the top,
// malloc'ed for the caller to free) or 0 when there is no display or no
// such window.
extern "C" int rakupo_desktop_capture(const char* titleUtf8, void (*settle)(void*), void* settleContext,
                                      std::uint32_t** pixels, int* width, int* height) {
  using raku::X11Desktop;
  std::unique_ptr<X11Desktop> desktop = X11Desktop::Open();
  if (!desktop) return 0;
  unsigned long id = 0;
  if (titleUtf8) {
    bool found = false;
    for (const raku::DesktopWindow& w : desktop->Windows())
      if (w.title == titleUtf8) {
        desktop->RequestActivation(w.id);
        found = true;
        break;
      }
    if (!found) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (settle) settle(settleContext);
    id = desktop->ActiveWindow();
    if (!id) return 0;
  }
  std::vector<std::uint32_t> captured;
  if (!desktop->Capture(id, *width, *height, captured)) return 0;
  *pixels = static_cast<std::uint32_t*>(std::malloc(captured.size() * sizeof(std::uint32_t)));
  if (!*pixels) return 0;
  std::memcpy(*pixels, captured.data(), captured.size() * sizeof(std::uint32_t));
  return 1;
}
