/*
 * Keeps one registry of kind-specific show and pull functions and one record per part number of
 * what was last applied, and uses both to bring each control in line with its part.
 * WxHost::PartChanged runs the common steps (parent, place, visibility, tooltip, colour, drop
 * target, font, shape, input mode, order, focus) and then the kind's show function.
 * WxHost::PullPart runs only the kind's pull function. The Queue functions and the input bindings
 * look the part up again by number on each event, so an event for a part that no longer exists is
 * dropped, and each wakes the host's wait. The Shift-JIS offset helpers convert between model byte
 * offsets and control character positions.
 */
#include "gui/wx/part_controls.h"

#include <gtk/gtk.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <initializer_list>
#include <map>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/raku.h"
#include "gui/fonts.h"
#include "gui/main_window.h"
#include "gui/part_events.h"
#include "gui/part_properties.h"
#include "gui/parts.h"
#include "gui/wx/input_mode.h"
#include "gui/wx/wx_host.h"
#include "gui/wx/wx_text.h"

namespace raku {

namespace {

// Set on every call of RegisterPartControls, even after the makers are registered; PartNumbered,
// PartHost and OnPart all reach the model through it, so they find nothing before the first call.
WxHost* theHost = nullptr;

// A function-local static, so registrations made from other files never run before the map exists.
std::map<int, PartView>& Views() {
  static std::map<int, PartView> views;
  return views;
}

// What was last applied of a control's place among its siblings and of its
// focus, so that only a change is applied again.
struct Applied {
  int zOrder = 0;
  bool topmost = false;
  std::string font;  // the font description last given to the control
  std::uint32_t colour = 0;
  int ime = 0;     // 0: the toolkit's own purpose, as a new control has it
  int corner = 0;  // the rounded corners, for the size they were cut at
  wxSize shaped;
};
// Entries are keyed by part number and made on first use with the defaults above, so a new
// control's first change is compared against those defaults.
std::map<int, Applied>& AppliedOf() {
  static std::map<int, Applied> applied;
  return applied;
}

// Files dropped on a part registered with ファイルドロップ.
class PartDropTarget : public wxFileDropTarget {
 public:
  explicit PartDropTarget(int number) : number_(number) {}
  // Returning false refuses the drop when the part has gone or there is no host, so the dropped
  // names are never passed to UserDrop.
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
    TObjNode* part = PartNumbered(number_);
    if (!part || !theHost) return false;
    std::vector<std::string> files;
    for (const wxString& n : names) files.push_back(PathFromWx(n));
    UserDrop(theHost->Interpreter(), *part, files);
    theHost->NoteActivity();
    return true;
  }

 private:
  int number_;
};

// The client area of a window that holds parts: the panel a form keeps
// as its canvas, the active page of a notebook, or the window itself.
wxWindow* ClientOf(wxWindow* w, int page) {
  if (!w) return nullptr;
  if (auto* book = dynamic_cast<wxNotebook*>(w)) {
    if (book->GetPageCount() == 0) return book;
    // A page out of range falls back to the current selection; a negative page becomes a huge
    // size_t, so it also falls back.
    return book->GetPage(static_cast<std::size_t>(page) < book->GetPageCount() ? page : book->GetSelection());
  }
  // A top-level window (the main window or a form) counts its first wxPanel child as the client,
  // which is the canvas a form or the main window holds.
  if (w->IsTopLevel()) {
    for (wxWindow* child : w->GetChildren())
      if (dynamic_cast<wxPanel*>(child)) return child;
  }
  return w;
}

bool OneOfKinds(int kind, std::initializer_list<int> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The kinds that show text in a font of the script's choosing.
bool HasFont(int kind) {
  return OneOfKinds(kind, {kPartButton, kPartEdit, kPartCombo, kPartList, kPartMemo, kPartGrid, kPartLabel, kPartCheck,
                           kPartRich, kPartEditor, kPartRadio});
}

// The part's font as a description "name｜style｜size": the name and style
// as set (a part made with the text font holds that whole description),
// the size as フォントサイズ has it.
std::string FontDescription(const TObjNode& part) {
  // The name is read up to the first bar, and when fontStyle is empty the style is the next
  // segment of fontName; the size always comes from fontSize, so changing only the size still
  // changes the description.
  const std::string& bar = Sj("｜");
  std::size_t cursor = 0;
  std::string name = ReadUntil(bar, part.fontName, cursor);
  std::string style = part.fontStyle.empty() ? ReadUntil(bar, part.fontName, cursor) : part.fontStyle;
  return name + bar + style + bar + std::to_string(part.fontSize);
}

void ShowFont(wxWindow* w, TObjNode& part, Applied& applied) {
  std::string description = FontDescription(part);
  // The description is compared as a string, so the font is resolved and set only when name, style
  // or size changed.
  if (description != applied.font) {
    ResolvedFont f = ResolveFontDescription(description, std::to_string(part.fontSize));
    w->SetFont(wxFont(wxFontInfo(f.points)
                          .FaceName(wxString::FromUTF8(f.family))
                          .Bold(f.bold)
                          .Italic(f.italic)
                          .Underlined(f.underline)));
    applied.font = description;
  }
  if (part.fontColour != applied.colour) {
    std::uint32_t c = part.fontColour;
    // The model keeps the colour with red in the low byte, green in the next and blue in the
    // third.
    w->SetForegroundColour(wxColour(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF));
    applied.colour = part.fontColour;
  }
}

// The rounded corners are cut again when the window's size changed.
void ShowShape(wxWindow* w, const TObjNode& part, Applied& applied) {
  // Nothing is done when the corner is unchanged and is either 0 or was cut at the current size;
  // for example, corner 10 with the window grown from 100×50 to 120×50 is cut again.
  if (part.roundCorner == applied.corner && (part.roundCorner == 0 || w->GetSize() == applied.shaped)) return;
  ShapePart(w, part.roundCorner);
  applied.corner = part.roundCorner;
  applied.shaped = w->GetSize();
}

// A part aligned in its parent (レイアウト) takes the edge or the whole of
// the parent's client area; the model reads back the place it got.
void Align(TObjNode& part, wxSize room) {
  // A layout matching none of the names below leaves left, top, width and height as the model set
  // them.
  auto is = [&part](const char* name) { return part.layout == Sj(name); };
  if (is("全体")) {
    part.left = part.top = 0;
    part.width = room.x;
    part.height = room.y;
  } else if (is("上") || is("下")) {
    part.left = 0;
    part.width = room.x;
    // The part keeps its own height and takes the full width; for "下" with room.y 300 and height
    // 40, top becomes 260.
    part.top = is("上") ? 0 : room.y - part.height;
  } else if (is("左") || is("右")) {
    part.top = 0;
    part.height = room.y;
    part.left = is("左") ? 0 : room.x - part.width;
  }
}

void ShowCommon(wxWindow* w, TObjNode& part) {
  TRakuBase& r = theHost->Interpreter();
  if (part.kind == kPartForm) {
    // A form's size is its client size, so the title bar and border come on top of the part's
    // width and height.
    w->SetClientSize(part.width, part.height);
    w->Move(part.left, part.top);
    if (auto* frame = dynamic_cast<wxFrame*>(w)) frame->SetTitle(ToWx(part.text));
  } else {
    wxWindow* home = ContainerWindow(part);
    // A part whose parent or page changed in the model moves its control to the new container
    // before it is aligned and placed.
    if (home && w->GetParent() != home) w->Reparent(home);
    // Align writes the place into the model before SetSize, so the control and the part agree and
    // a later read sees the aligned place.
    if (home) Align(part, home->GetClientSize());
    w->SetSize(part.left, part.top, part.width, part.height);
  }
  if (w->IsShown() != part.visible) w->Show(part.visible);
  if (w->IsEnabled() != part.enabled) w->Enable(part.enabled);
  wxString hint = ToWx(part.hint);
  if (w->GetToolTipText() != hint) {
    if (part.hint.empty())
      w->UnsetToolTip();
    else
      w->SetToolTip(hint);
  }
  // A negative background leaves the control's colour as it is; a form's background is never set
  // here.
  if (part.kind != kPartForm && part.background >= 0) {
    auto c = static_cast<std::uint32_t>(part.background);
    wxColour colour(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
    if (w->GetBackgroundColour() != colour) w->SetBackgroundColour(colour);
  }
  // A drop target is made or removed only when the wish and the control's state differ, so an
  // existing target is never replaced.
  if (part.dropTarget != (w->GetDropTarget() != nullptr))
    w->SetDropTarget(part.dropTarget ? new PartDropTarget(part.number) : nullptr);

  Applied& applied = AppliedOf()[part.number];
  if (HasFont(part.kind)) ShowFont(w, part, applied);
  ShowShape(w, part, applied);
  // Only the editing kinds get an input mode; Applied.ime starts at 0, so a part whose ime is 0 is
  // never passed to ApplyInputMode.
  if (part.ime != applied.ime && OneOfKinds(part.kind, {kPartEdit, kPartMemo, kPartCombo, kPartEditor, kPartRich})) {
    ApplyInputMode(w, part.ime);
    applied.ime = part.ime;
  }
  if (part.kind == kPartForm) {
    if (applied.topmost != part.topmost) {
      // Keep-above is set on the GTK window, so w's handle must be a GtkWindow, as a form's frame
      // is.
      gtk_window_set_keep_above(GTK_WINDOW(w->GetHandle()), part.topmost);
      if (part.topmost) w->Raise();
      applied.topmost = part.topmost;
    }
  } else if (applied.zOrder != part.zOrder) {
    if (part.zOrder > applied.zOrder)
      w->Raise();
    else
      w->Lower();
    applied.zOrder = part.zOrder;
  }
  // The model's focused part gets the focus only while visible and not already focused, so showing
  // it again does not cause a focus event loop.
  if (FocusPart(r).focused == part.number && part.visible && wxWindow::FindFocus() != w) {
    if (part.kind == kPartForm) w->Raise();
    w->SetFocus();
  }
}

}  // namespace

WxHost* PartHost() { return theHost; }

TObjNode* PartNumbered(int number) { return theHost ? PartsOf(theHost->Interpreter()).At(number) : nullptr; }

wxWindow* ContainerWindow(const TObjNode& part) {
  if (!theHost) return nullptr;
  return ClientOf(theHost->ControlOf(part.parent), part.parentPage);
}

void RegisterPartView(int kind, PartView view) { Views()[kind] = view; }

void RegisterPartControls(WxHost& host) {
  theHost = &host;
  static bool done = false;
  // Later calls only update theHost, so each maker and view is registered once however often the
  // host calls this.
  if (done) return;
  done = true;
  RegisterSimpleControls();
  RegisterContainerControls();
  RegisterListControls();
  RegisterPictureControls();
  RegisterEditorControls();
  RegisterBrowserControl();
}

// ---- the user's actions

namespace {

// Runs an action on the part of a number while it is still there, and
// wakes the wait in progress.
template <typename F>
void OnPart(int number, F action) {
  TObjNode* part = PartNumbered(number);
  // The part is looked up first, so an action never runs without a host; PartNumbered returns null
  // when theHost is null.
  if (!part) return;
  action(theHost->Interpreter(), *part);
  theHost->NoteActivity();
}

}  // namespace

void QueueClick(int number, bool twice) {
  OnPart(number, [twice](TRakuBase& r, TObjNode& p) {
    // A disabled part queues no click or double click.
    if (p.enabled) QueuePartEvent(r, p.number, twice ? kSlotDoubleClick : kSlotClick);
  });
}

void QueueChange(int number) {
  OnPart(number, [](TRakuBase& r, TObjNode& p) {
    if (KindDelivers(p.kind, kSlotChange)) QueuePartEvent(r, p.number, kSlotChange);
  });
}

void QueueSelect(int number, int index) {
  OnPart(number, [index](TRakuBase& r, TObjNode& p) { UserSelect(r, p, index); });
}

void QueueResize(int number, int width, int height) {
  OnPart(number, [width, height](TRakuBase& r, TObjNode& p) {
    // Part 0 (the main window) gets no width or height written here.
    if (p.number != 0) {
      p.width = width;
      p.height = height;
    }
    // The parts aligned in it follow its new size.
    TObjList& parts = PartsOf(r);
    // Starts at 1 because part 0 cannot be a child; each aligned child is shown again so that
    // Align recomputes its place from the new client size.
    for (int n = 1; n < parts.Count(); ++n)
      if (TObjNode* child = parts.At(n); child && child->parent == p.number && child->layout != Sj("なし"))
        theHost->PartChanged(*child);
    if (KindDelivers(p.kind, kSlotChange)) QueuePartEvent(r, p.number, kSlotChange);
  });
}

void BindPartClicks(wxWindow* w, int number) {
  w->Bind(wxEVT_LEFT_UP, [number](wxMouseEvent& e) {
    // Skipped so the control still handles the release itself, for example a text control placing
    // its caret.
    e.Skip();
    QueueClick(number);
  });
  w->Bind(wxEVT_LEFT_DCLICK, [number](wxMouseEvent& e) {
    e.Skip();
    QueueClick(number, true);
  });
}

void AttachPartControls(WxHost& host, wxWindow* frame) {
  RegisterPartControls(host);
  // The main window's canvas stands in for part 0, so its mouse, key and focus events reach
  // scripts as the main window's.
  wxWindow* canvas = ClientOf(frame, 0);
  BindPartInput(canvas, 0);
  BindPartClicks(canvas, 0);
}

void BindPartInput(wxWindow* w, int number) {
  auto mouse = [number](int slot) {
    return [number, slot](wxMouseEvent& e) {
      e.Skip();
      // The position and shift names are read from the event before OnPart, because the action
      // runs in a lambda that captures them by reference.
      wxPoint at = e.GetPosition();
      std::string names = ShiftNames(e);
      OnPart(number, [&](TRakuBase& r, TObjNode& p) { UserMouse(r, p, slot, at.x, at.y, names); });
    };
  };
  for (auto type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN}) w->Bind(type, mouse(kSlotMouseDown));
  for (auto type : {wxEVT_LEFT_UP, wxEVT_RIGHT_UP, wxEVT_MIDDLE_UP}) w->Bind(type, mouse(kSlotMouseUp));
  w->Bind(wxEVT_MOTION, mouse(kSlotMouseMove));
  auto key = [number](bool up) {
    return [number, up](wxKeyEvent& e) {
      e.Skip();
      int code = VirtualKey(e.GetKeyCode());
      // A key without a virtual-key number reaches no script, though the control still gets it
      // through Skip.
      if (!code) return;
      std::string names = ShiftNames(e);
      OnPart(number, [&](TRakuBase& r, TObjNode& p) { UserKeyEdge(r, p, code, names, up); });
    };
  };
  w->Bind(wxEVT_KEY_DOWN, key(false));
  w->Bind(wxEVT_KEY_UP, key(true));
  w->Bind(wxEVT_SET_FOCUS, [number](wxFocusEvent& e) {
    e.Skip();
    // Recording the focus in the model keeps ShowCommon's focus step from moving the focus back to
    // an older part.
    if (theHost && PartNumbered(number)) FocusPart(theHost->Interpreter()).focused = number;
  });
  w->Bind(wxEVT_CONTEXT_MENU, [number, w](wxContextMenuEvent& e) {
    TObjNode* p = PartNumbered(number);
    // With no pop-up named, the event goes on to the control's own context menu; with one, it
    // stops here.
    if (!p || p->popup.empty()) return e.Skip();
    OpenPopupMenu(w, p->popup);
  });
}

// ---- the host's side

void WxHost::PartChanged(TObjNode& part) {
  // Registering here makes sure the makers exist and theHost points at this host even if
  // AttachPartControls was not called first.
  RegisterPartControls(*this);
  if (part.number == 0) {
    Model().Changed();
    // The main window itself gets only its shape here; its other properties are handled through
    // Model().Changed().
    if (wxWindow* frame = ControlOf(0)) ShowShape(frame, part, AppliedOf()[0]);
    return;
  }
  if (part.kind == kPartMenu || part.kind == kPartPopup) {
    ShowMenuPart(part);
    return;
  }
  wxWindow* w = ControlOf(part.number);
  if (!w) return;
  // The common step runs first, so a kind's show function can override it: ShowCheck, for example,
  // resizes the control after ShowCommon placed it.
  ShowCommon(w, part);
  auto view = Views().find(part.kind);
  if (view != Views().end() && view->second.show) view->second.show(w, part);
  w->Refresh();
}

void WxHost::PullPart(TObjNode& part) {
  RegisterPartControls(*this);
  wxWindow* w = ControlOf(part.number);
  // Part 0 has no pull, and a part without a control keeps its model values.
  if (!w || part.number == 0) return;
  auto view = Views().find(part.kind);
  if (view != Views().end() && view->second.pull) view->second.pull(w, part);
}

void ReleasePartControls(std::map<int, wxWindow*>& controls) {
  // Innermost first: a container frees the controls on it.
  while (!controls.empty()) {
    auto leaf = controls.begin();
    for (auto it = controls.begin(); it != controls.end(); ++it) {
      bool holds = false;
      // it->second->IsDescendant(other) is true when other lies inside it, so the first control
      // that holds no other listed control is deleted; a container is deleted only after
      // everything on it in the map.
      for (const auto& [number, other] : controls)
        if (other != it->second && it->second->IsDescendant(other)) holds = true;
      if (!holds) {
        leaf = it;
        break;
      }
    }
    delete leaf->second;
    controls.erase(leaf);
  }
}

// ---- Shift-JIS offsets

long CharsOfBytes(const std::string& text, std::size_t bytes) {
  long chars = 0;
  for (std::size_t i = 0; i < text.size() && i < bytes; i += CharLen(text, i)) {
    // A CR LF pair counts once: the CR is skipped and the LF counts; for "a\r\nb", 4 bytes give 3
    // characters.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // one LF in the control
    ++chars;
  }
  return chars;
}

std::size_t BytesOfChars(const std::string& text, long chars) {
  std::size_t i = 0;
  for (long c = 0; c < chars && i < text.size(); ++c) {
    // The inverse step: a CR LF pair advances two bytes for one character, so 3 characters of
    // "a\r\nb" give byte 4.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    i += CharLen(text, i);
  }
  return i;
}

}  // namespace raku
