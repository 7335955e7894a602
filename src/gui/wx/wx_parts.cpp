// The controls of the GUI parts: each kind registers how its control is
// made; the host keeps the control of each part by the part's number.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/window.h>

#include <map>

#include "gui/parts.h"
#include "gui/wx/main_frame.h"
#include "gui/wx/part_controls.h"
#include "gui/wx/wx_host.h"

namespace raku {

namespace {

std::map<int, WxHost::ControlMaker>& Makers() {
  static std::map<int, WxHost::ControlMaker> makers;
  return makers;
}

}  // namespace

void WxHost::RegisterControlMaker(int kind, ControlMaker make) { Makers()[kind] = std::move(make); }

void WxHost::RealisePart(TObjNode& part) {
  RegisterPartControls(*this);
  if (part.number == 0 || controls_.count(part.number) || !frame_) return;
  if (part.kind == kPartMenu || part.kind == kPartPopup) {
    RealiseMenuPart(frame_, part);
    return;
  }
  auto maker = Makers().find(part.kind);
  if (maker == Makers().end()) return;
  wxWindow* home = ContainerWindow(part);
  if (wxWindow* control = maker->second(home ? home : frame_, part)) {
    controls_[part.number] = control;
    // A form reports its input through its canvas, which its maker binds.
    if (part.kind != kPartForm) BindPartInput(control, part.number);
    PartChanged(part);
  }
}

void WxHost::ReleasePart(TObjNode& part) {
  if (part.kind == kPartMenu || part.kind == kPartPopup) {
    ReleaseMenuPart(part);
    return;
  }
  auto it = controls_.find(part.number);
  if (it == controls_.end()) return;
  // The controls of parts still standing on it stay theirs: they move to
  // the main window, hidden, until a script places them again.
  for (auto& [number, control] : controls_)
    if (control != it->second && it->second->IsDescendant(control)) {
      control->Hide();
      control->Reparent(ContainerWindow(*PartsOf(*r_).At(0)));
    }
  // Destroyed once the toolkit is idle: the part's own event may be running.
  it->second->Hide();
  it->second->Destroy();
  controls_.erase(it);
}

// The X window of the control: a panel's own (inside its border), a
// top-level window's, or (for a native control without a window of its
// own, such as a button) the window of what it stands on. GDK makes it a
// native window on the first request, so another program can address it.
std::uint64_t WxHost::PartHandle(TObjNode& part) {
  wxWindow* control = ControlOf(part.number);
  if (!control) return 0;
  auto* widget = static_cast<GtkWidget*>(control->GetHandle());
  if (!widget) return 0;
  if (!gtk_widget_get_realized(widget)) gtk_widget_realize(widget);
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window || !GDK_IS_X11_WINDOW(window)) return 0;
  return gdk_x11_window_get_xid(window);
}

wxWindow* WxHost::ControlOf(int number) {
  if (number == 0) return frame_;
  auto it = controls_.find(number);
  return it == controls_.end() ? nullptr : it->second;
}

}  // namespace raku
