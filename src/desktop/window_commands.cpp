// The windows of the desktop: listing their titles, bringing one to the
// front and sending it keys. They need an X display; without one each
// command says so.
#include "desktop/window_commands.h"

#include <X11/keysym.h>

#include <memory>

#include "base/encoding.h"
#include "core/args.h"
#include "core/raku.h"
#include "desktop/key_text.h"
#include "desktop/x11_desktop.h"
#include "text/wildcard.h"

namespace raku {

namespace {

// The connection is opened on first use and kept for the interpreter.
struct DesktopState {
  std::unique_ptr<X11Desktop> desktop;
  bool tried = false;
};

X11Desktop& Desktop(TRakuBase& r) {
  DesktopState& s = r.FamilyState<DesktopState>();
  if (!s.tried) {
    s.tried = true;
    s.desktop = X11Desktop::Open();
  }
  if (!s.desktop) Fail(Msg::NoDesktopWindows);
  return *s.desktop;
}

// The window of a title: one whose title is the text exactly; else the
// first, front first, whose title begins with it or matches it as a
// wildcard pattern.
unsigned long FindWindow(X11Desktop& desktop, const std::string& title) {
  std::vector<DesktopWindow> windows = desktop.Windows();
  std::vector<std::string> titles;
  for (const DesktopWindow& w : windows) titles.push_back(Utf8ToSjis(w.title));
  for (std::size_t i = 0; i < windows.size(); ++i)
    if (titles[i] == title) return windows[i].id;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (titles[i].starts_with(title)) return windows[i].id;
    try {
      if (WildMatch(title, titles[i])) return windows[i].id;
    } catch (const EPlain&) {
      // A title that is no valid pattern matches only as it stands.
    }
  }
  return 0;
}

// Brings the window of the title to the front and waits (up to about five
// seconds, handling events) until it is there.
void Activate(TRakuBase& r, X11Desktop& desktop, const std::string& title) {
  unsigned long id = FindWindow(desktop, title);
  if (!id) Fail(Msg::WindowNotFound, {title});
  desktop.RequestActivation(id);
  for (int i = 0; i < 512; ++i) {
    if (desktop.ActiveWindow() == id) return;
    r.host.WaitForActivity(std::chrono::milliseconds(10));
    if (r.StopRequested) return;
  }
  Fail(Msg::WindowNotActivated, {title});
}

unsigned long KeysymOf(int virtualKey) {
  switch (virtualKey) {
    case vk::Break:
      return XK_Break;
    case vk::Backspace:
      return XK_BackSpace;
    case vk::Tab:
      return XK_Tab;
    case vk::Clear:
      return XK_Clear;
    case vk::Enter:
      return XK_Return;
    case vk::CapsLock:
      return XK_Caps_Lock;
    case vk::Ime:
      return XK_Zenkaku_Hankaku;
    case vk::Escape:
      return XK_Escape;
    case vk::PageUp:
      return XK_Prior;
    case vk::PageDown:
      return XK_Next;
    case vk::End:
      return XK_End;
    case vk::Home:
      return XK_Home;
    case vk::Left:
      return XK_Left;
    case vk::Up:
      return XK_Up;
    case vk::Right:
      return XK_Right;
    case vk::Down:
      return XK_Down;
    case vk::PrintScreen:
      return XK_Print;
    case vk::Insert:
      return XK_Insert;
    case vk::Delete:
      return XK_Delete;
    case vk::Help:
      return XK_Help;
    case vk::NumLock:
      return XK_Num_Lock;
    case vk::ScrollLock:
      return XK_Scroll_Lock;
    default:
      if (virtualKey >= vk::F1 && virtualKey <= vk::F16) return XK_F1 + (virtualKey - vk::F1);
      return 0;
  }
}

unsigned long KeysymOf(Modifier m) {
  return m == Modifier::Shift ? XK_Shift_L : m == Modifier::Control ? XK_Control_L : XK_Alt_L;
}

void SendStrokes(X11Desktop& desktop, const std::vector<KeyStroke>& strokes) {
  for (const KeyStroke& s : strokes) {
    switch (s.kind) {
      case KeyStroke::Named:
        if (unsigned long sym = KeysymOf(s.virtualKey)) {
          desktop.Key(sym, true);
          desktop.Key(sym, false);
        }
        break;
      case KeyStroke::Character:
        desktop.TypeCharacter(s.character);
        break;
      case KeyStroke::Hold:
        desktop.Key(KeysymOf(s.modifier), true);
        break;
      case KeyStroke::Release:
        desktop.Key(KeysymOf(s.modifier), false);
        break;
    }
  }
}

void CmdActivate(TRakuBase& r, Args& a) {
  std::string title = a.Text(0);
  Activate(r, Desktop(r), title);
}

void CmdSendKeys(TRakuBase& r, Args& a) {
  std::string keys = a.Text(1);
  X11Desktop& desktop = Desktop(r);
  if (!a.Omitted()) Activate(r, desktop, a.Text(0));
  SendStrokes(desktop, ReadKeyText(keys));
}

void CmdListWindows(TRakuBase& r, Args&) {
  std::string out;
  for (const DesktopWindow& w : Desktop(r).Windows()) out += Utf8ToSjis(w.title) + "\r\n";
  r.SetResult(std::move(out), "s");
}

const CommandRow kCommands[] = {
#define RAKUPO_TABLE_FILE "desktop/window_commands.inc"
#include "core/handler_rows.inc"
};

}  // namespace

const Family kWindowFamily = {"window", kCommands, {}};

}  // namespace raku
