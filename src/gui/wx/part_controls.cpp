#include "gui/wx/part_controls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/sjis.h"
#include "core/raku.h"
#include "gui/part_events.h"
#include "gui/parts.h"
#include "gui/wx/wx_host.h"
#include "gui/wx/wx_text.h"

namespace raku {

namespace {

WxHost* theHost = nullptr;

// A toolkit callback only takes note: the event is queued with the
// interpreter and the wait in progress wakes.
void Queue(int number, int slot) {
  if (!theHost) return;
  QueuePartEvent(theHost->Interpreter(), number, slot);
  theHost->NoteActivity();
}

TObjNode* PartNumbered(int number) { return theHost ? PartsOf(theHost->Interpreter()).At(number) : nullptr; }

// Controls stand on the canvas panel of the main window, above its picture.
wxWindow* Area(wxWindow* frame) {
  for (wxWindow* child : frame->GetChildren())
    if (dynamic_cast<wxPanel*>(child)) return child;
  return frame;
}

// Shift-JIS byte offsets and the toolkit's character positions.
long CharsOfBytes(const std::string& text, std::size_t bytes) {
  long chars = 0;
  for (std::size_t i = 0; i < text.size() && i < bytes; i += CharLen(text, i)) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // one LF in the control
    ++chars;
  }
  return chars;
}
std::size_t BytesOfChars(const std::string& text, long chars) {
  std::size_t i = 0;
  for (long c = 0; c < chars && i < text.size(); ++c) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    i += CharLen(text, i);
  }
  return i;
}

wxArrayString Items(const TObjNode& part) {
  wxArrayString out;
  for (const auto& item : part.items) out.Add(ToWx(item));
  return out;
}

wxWindow* MakeButton(wxWindow* parent, TObjNode& part) {
  auto* b = new wxButton(Area(parent), wxID_ANY, ToWx(part.text), wxPoint(part.left, part.top),
                         wxSize(part.width, part.height));
  int n = part.number;
  b->Bind(wxEVT_BUTTON, [n](wxCommandEvent&) { Queue(n, kSlotClick); });
  return b;
}

wxWindow* MakeEdit(wxWindow* parent, TObjNode& part) {
  long style = part.kind == kPartEdit ? 0 : (wxTE_MULTILINE | (part.kind == kPartMemo ? wxHSCROLL : 0));
  auto* t = new wxTextCtrl(Area(parent), wxID_ANY, LinesToWx(part.text), wxPoint(part.left, part.top),
                           wxSize(part.width, part.height), style);
  int n = part.number;
  t->Bind(wxEVT_TEXT, [n, t](wxCommandEvent&) {
    if (TObjNode* p = PartNumbered(n)) p->text = LinesFromWx(t->GetValue());
    Queue(n, kSlotChange);
  });
  return t;
}

wxWindow* MakeList(wxWindow* parent, TObjNode& part) {
  auto* l = new wxListBox(Area(parent), wxID_ANY, wxPoint(part.left, part.top), wxSize(part.width, part.height),
                          Items(part), part.multiSelect ? wxLB_EXTENDED : wxLB_SINGLE);
  int n = part.number;
  l->Bind(wxEVT_LISTBOX, [n, l](wxCommandEvent&) {
    if (TObjNode* p = PartNumbered(n)) p->selected = l->GetSelection();
    Queue(n, kSlotClick);
  });
  l->Bind(wxEVT_LISTBOX_DCLICK, [n](wxCommandEvent&) { Queue(n, kSlotDoubleClick); });
  return l;
}

wxWindow* MakeCombo(wxWindow* parent, TObjNode& part) {
  auto* c = new wxComboBox(Area(parent), wxID_ANY, ToWx(part.text), wxPoint(part.left, part.top),
                           wxSize(part.width, part.height), Items(part));
  int n = part.number;
  c->Bind(wxEVT_COMBOBOX, [n, c](wxCommandEvent&) {
    if (TObjNode* p = PartNumbered(n)) p->selected = c->GetSelection();
    Queue(n, kSlotChange);
  });
  return c;
}

wxWindow* MakeLabel(wxWindow* parent, TObjNode& part) {
  auto* s = new wxStaticText(Area(parent), wxID_ANY, ToWx(part.text), wxPoint(part.left, part.top),
                             wxSize(part.width, part.height));
  int n = part.number;
  s->Bind(wxEVT_LEFT_UP, [n](wxMouseEvent&) { Queue(n, kSlotClick); });
  return s;
}

wxWindow* MakeCheck(wxWindow* parent, TObjNode& part) {
  auto* c = new wxCheckBox(Area(parent), wxID_ANY, ToWx(part.text), wxPoint(part.left, part.top),
                           wxSize(part.width, part.height));
  c->SetValue(part.checked);
  int n = part.number;
  c->Bind(wxEVT_CHECKBOX, [n, c](wxCommandEvent&) {
    if (TObjNode* p = PartNumbered(n)) p->checked = c->GetValue();
    Queue(n, kSlotClick);
  });
  return c;
}

wxWindow* MakePanel(wxWindow* parent, TObjNode& part) {
  auto* p = new wxPanel(Area(parent), wxID_ANY, wxPoint(part.left, part.top), wxSize(part.width, part.height),
                        wxBORDER_RAISED);
  int n = part.number;
  p->Bind(wxEVT_LEFT_UP, [n](wxMouseEvent&) { Queue(n, kSlotClick); });
  return p;
}

}  // namespace

void RegisterPartControls() {
  static bool done = false;
  if (done) return;
  done = true;
  WxHost::RegisterControlMaker(kPartButton, MakeButton);
  WxHost::RegisterControlMaker(kPartEdit, MakeEdit);
  WxHost::RegisterControlMaker(kPartMemo, MakeEdit);
  WxHost::RegisterControlMaker(kPartEditor, MakeEdit);
  WxHost::RegisterControlMaker(kPartRich, MakeEdit);
  WxHost::RegisterControlMaker(kPartList, MakeList);
  WxHost::RegisterControlMaker(kPartCombo, MakeCombo);
  WxHost::RegisterControlMaker(kPartLabel, MakeLabel);
  WxHost::RegisterControlMaker(kPartCheck, MakeCheck);
  WxHost::RegisterControlMaker(kPartPanel, MakePanel);
}

void WxHost::PartChanged(TObjNode& part) {
  theHost = this;
  wxWindow* w = ControlOf(part.number);
  if (!w || part.number == 0) return;
  w->SetSize(part.left, part.top, part.width, part.height);
  w->Show(part.visible);
  w->Enable(part.enabled);
  if (!part.hint.empty()) w->SetToolTip(ToWx(part.hint));
  // The language's own cast: the toolkit's wxDynamicCast converts the
  // pointer before it checks the class, which is undefined for the wrong one.
  if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
    wxString v = LinesToWx(part.text);
    if (t->GetValue() != v) t->ChangeValue(v);
    t->SetEditable(part.editable);
    long from = CharsOfBytes(part.text, part.selStart);
    t->SetSelection(from, CharsOfBytes(part.text, part.selStart + part.selLength));
  } else if (auto* l = dynamic_cast<wxListBox*>(w)) {
    if (l->GetStrings() != Items(part)) l->Set(Items(part));
    if (part.selected >= 0 && part.selected < static_cast<int>(l->GetCount()))
      l->SetSelection(part.selected);
    else
      l->SetSelection(wxNOT_FOUND);
  } else if (auto* c = dynamic_cast<wxComboBox*>(w)) {
    if (c->GetStrings() != Items(part)) c->Set(Items(part));
    if (c->GetValue() != ToWx(part.text)) c->ChangeValue(ToWx(part.text));
  } else if (auto* b = dynamic_cast<wxCheckBox*>(w)) {
    b->SetLabel(ToWx(part.text));
    b->SetValue(part.checked);
  } else if (auto* s = dynamic_cast<wxStaticText*>(w)) {
    s->SetLabel(ToWx(part.text));
  } else if (auto* b = dynamic_cast<wxButton*>(w)) {
    b->SetLabel(ToWx(part.text));
  }
  w->Refresh();
}

void WxHost::PullPart(TObjNode& part) {
  theHost = this;
  wxWindow* w = ControlOf(part.number);
  if (!w || part.number == 0) return;
  if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
    part.text = LinesFromWx(t->GetValue());
    long from = 0, to = 0;
    t->GetSelection(&from, &to);
    part.selStart = BytesOfChars(part.text, from);
    part.selLength = BytesOfChars(part.text, to) - part.selStart;
  } else if (auto* l = dynamic_cast<wxListBox*>(w)) {
    part.selected = l->GetSelection();
  } else if (auto* c = dynamic_cast<wxComboBox*>(w)) {
    part.text = FromWx(c->GetValue());
    part.selected = c->GetSelection();
  } else if (auto* b = dynamic_cast<wxCheckBox*>(w)) {
    part.checked = b->GetValue();
  }
}

}  // namespace raku
