// Menu parts: the items of the main window's menu bar and of pop-up
// menus. A menu part holds a menu of its own for the items put under it;
// its entry in its parent becomes a submenu when the first one arrives.
#include <wx/frame.h>
#include <wx/menu.h>

#include <map>

#include "base/sjis.h"
#include "core/raku.h"
#include "gui/part_events.h"
#include "gui/parts.h"
#include "gui/wx/part_controls.h"
#include "gui/wx/wx_host.h"
#include "gui/wx/wx_text.h"

namespace raku {

namespace {

struct MenuEntry {
  wxMenu* own = nullptr;       // the items under this part
  wxMenuItem* item = nullptr;  // this part in its parent menu (none for the bar's menus and pop-ups)
  wxMenu* in = nullptr;        // the menu holding `item`
  bool onBar = false;
  bool separator = false;
};

std::map<int, MenuEntry>& Entries() {
  static std::map<int, MenuEntry> entries;
  return entries;
}

wxFrame* theFrame = nullptr;

wxMenuBar* Bar() {
  if (!theFrame) return nullptr;
  if (!theFrame->GetMenuBar()) theFrame->SetMenuBar(new wxMenuBar);
  return theFrame->GetMenuBar();
}

// The caption with its shortcut, as the toolkit writes an accelerator.
wxString Label(const TObjNode& part) {
  wxString label = ToWx(part.text);
  if (!part.shortcut.empty()) label += "\t" + ToWx(part.shortcut);
  return label;
}

int PositionIn(wxMenu* menu, wxMenuItem* item) {
  const wxMenuItemList& items = menu->GetMenuItems();
  int i = 0;
  for (wxMenuItem* it : items) {
    if (it == item) return i;
    ++i;
  }
  return -1;
}

// The entry of a parent menu turns into a submenu holding its own menu.
void MakeSubmenu(int parent) {
  auto found = Entries().find(parent);
  if (found == Entries().end()) return;
  MenuEntry& p = found->second;
  if (p.onBar || !p.item || !p.in || p.item->IsSubMenu()) return;
  int at = PositionIn(p.in, p.item);
  wxString label = p.item->GetItemLabel();
  p.in->Destroy(p.item);
  p.item = p.in->Insert(static_cast<std::size_t>(at), wxID_ANY, label, p.own);
}

// The items in a menu about to go are forgotten, with every menu under them.
void Orphan(wxMenu* menu) {
  for (auto& [number, child] : Entries()) {
    if (child.in != menu) continue;
    if (child.item && child.item->IsSubMenu()) {
      Orphan(child.own);
      child.own = nullptr;
    }
    child.in = nullptr;
    child.item = nullptr;
  }
}

}  // namespace

void RealiseMenuPart(wxWindow* frame, TObjNode& part) {
  theFrame = dynamic_cast<wxFrame*>(frame);
  MenuEntry entry;
  entry.own = new wxMenu;
  int n = part.number;
  entry.own->Bind(wxEVT_MENU, [](wxCommandEvent& e) {
    // An item's event reaches every menu above it: only its own part's
    // number counts.
    int number = e.GetId() - wxID_HIGHEST;
    TObjNode* p = PartNumbered(number);
    if (!p || !PartHost()) return;
    UserClick(PartHost()->Interpreter(), *p, false);
    PartHost()->NoteActivity();
  });
  if (part.kind == kPartPopup) {
    Entries()[n] = entry;
    return;
  }
  TObjNode* parent = PartNumbered(part.parent);
  if (!parent || part.parent == 0) {
    if (wxMenuBar* bar = Bar()) {
      bar->Append(entry.own, ToWx(part.text));
      entry.onBar = true;
    }
  } else {
    auto holder = Entries().find(part.parent);
    if (holder == Entries().end()) return;
    MakeSubmenu(part.parent);
    entry.in = holder->second.own;
    entry.separator = part.text == "-";
    entry.item = entry.separator ? entry.in->AppendSeparator()
                                 : entry.in->Append(wxID_HIGHEST + n, Label(part), wxString(), wxITEM_CHECK);
  }
  Entries()[n] = entry;
  ShowMenuPart(part);
}

void ShowMenuPart(TObjNode& part) {
  auto found = Entries().find(part.number);
  if (found == Entries().end()) return;
  MenuEntry& e = found->second;
  if (e.onBar) {
    wxMenuBar* bar = Bar();
    int at = bar ? bar->FindMenu(ToWx(part.text)) : wxNOT_FOUND;
    for (std::size_t i = 0; bar && at == wxNOT_FOUND && i < bar->GetMenuCount(); ++i)
      if (bar->GetMenu(i) == e.own) at = static_cast<int>(i);
    if (at != wxNOT_FOUND) {
      if (bar->GetMenuLabelText(at) != ToWx(part.text)) bar->SetMenuLabel(at, ToWx(part.text));
      bar->EnableTop(at, part.enabled && part.visible);
    }
    return;
  }
  if (!e.item || e.separator) return;
  if (!e.item->IsSubMenu()) {
    if (e.item->GetItemLabel() != Label(part)) e.item->SetItemLabel(Label(part));
    if (e.item->IsChecked() != part.checked) e.item->Check(part.checked);
  }
  e.item->Enable(part.enabled && part.visible);
}

void ReleaseMenuPart(TObjNode& part) {
  auto found = Entries().find(part.number);
  if (found == Entries().end()) return;
  MenuEntry e = found->second;
  Entries().erase(found);
  Orphan(e.own);
  if (e.onBar) {
    wxMenuBar* bar = Bar();
    for (std::size_t i = 0; bar && i < bar->GetMenuCount(); ++i)
      if (bar->GetMenu(i) == e.own) {
        delete bar->Remove(i);
        return;
      }
    return;
  }
  if (e.item && e.in) {
    // The item's submenu (its own menu) goes with it.
    if (e.item->IsSubMenu()) {
      e.in->Destroy(e.item);
      return;
    }
    e.in->Destroy(e.item);
  }
  delete e.own;
}

void OpenPopupMenu(wxWindow* over, const std::string& name) {
  if (!PartHost()) return;
  TObjNode* popup = PartsOf(PartHost()->Interpreter()).Find(name);
  if (!popup || popup->kind != kPartPopup) return;
  auto found = Entries().find(popup->number);
  if (found != Entries().end()) over->PopupMenu(found->second.own);
}

}  // namespace raku
