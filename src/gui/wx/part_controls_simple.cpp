// The plain controls: buttons, one-line edits and memos, lists, combos,
// labels, check boxes and panels.
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/encoding.h"
#include "gui/part_events.h"
#include "gui/parts.h"
#include "gui/wx/part_controls.h"
#include "gui/wx/wx_host.h"
#include "gui/wx/wx_text.h"

namespace raku {

namespace {

wxArrayString Items(const TObjNode& part) {
  wxArrayString out;
  for (const auto& item : part.items) out.Add(ToWx(item));
  return out;
}

wxWindow* MakeButton(wxWindow* parent, TObjNode& part) {
  auto* b = new wxButton(parent, wxID_ANY, ToWx(part.text));
  int n = part.number;
  b->Bind(wxEVT_BUTTON, [n](wxCommandEvent&) { QueueClick(n); });
  return b;
}

void ShowButton(wxWindow* w, TObjNode& part) { static_cast<wxButton*>(w)->SetLabel(ToWx(part.text)); }

wxWindow* MakeEdit(wxWindow* parent, TObjNode& part) {
  // An edit part is a single line; any other kind using this maker is a multi-line control with a
  // horizontal scroll bar.
  long style = part.kind == kPartEdit ? 0 : (wxTE_MULTILINE | wxHSCROLL);
  auto* t = new wxTextCtrl(parent, wxID_ANY, LinesToWx(part.text), wxDefaultPosition, wxDefaultSize, style);
  int n = part.number;
  t->Bind(wxEVT_TEXT, [n, t](wxCommandEvent&) {
    // The model's text is updated before the change event is queued, so a script handling the
    // event reads the new text.
    if (TObjNode* p = PartNumbered(n)) p->text = LinesFromWx(t->GetValue());
    QueueChange(n);
  });
  BindPartClicks(t, n);
  return t;
}

// Wrapping and scroll bars of a memo, on the GTK text view inside it.
void ShowWrap(wxTextCtrl* t, const TObjNode& part) {
  GtkWidget* outer = static_cast<GtkWidget*>(t->GetHandle());
  // Only a multi-line control sits in a GtkScrolledWindow; a single-line edit returns here
  // unchanged.
  if (!GTK_IS_SCROLLED_WINDOW(outer)) return;
  GtkWidget* view = gtk_bin_get_child(GTK_BIN(outer));
  if (GTK_IS_TEXT_VIEW(view))
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), part.wrap ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
  // With no setting and no wrap, both bars appear as needed. Wrapping turns off the horizontal bar
  // and always allows the vertical one; "横" allows only the horizontal bar, "縦" only the vertical
  // and "両方" both.
  bool across = !part.wrap, down = true;
  if (!part.scrollBars.empty() || part.wrap) {
    across = !part.wrap && (part.scrollBars == Sj("横") || part.scrollBars == Sj("両方"));
    down = part.scrollBars == Sj("縦") || part.scrollBars == Sj("両方") || part.wrap;
  }
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(outer), across ? GTK_POLICY_AUTOMATIC : GTK_POLICY_NEVER,
                                 down ? GTK_POLICY_AUTOMATIC : GTK_POLICY_NEVER);
}

void ShowEdit(wxWindow* w, TObjNode& part) {
  auto* t = static_cast<wxTextCtrl*>(w);
  if (part.kind == kPartMemo) ShowWrap(t, part);
  wxString v = LinesToWx(part.text);
  // ChangeValue emits no wxEVT_TEXT, so showing the model's text does not queue a change event
  // back to the script.
  if (t->GetValue() != v) t->ChangeValue(v);
  t->SetEditable(part.editable);
  // The model keeps byte offsets; selStart 3 in "a\r\nb" becomes character 2, the 'b' after the
  // single LF the control holds.
  t->SetSelection(CharsOfBytes(part.text, part.selStart), CharsOfBytes(part.text, part.selStart + part.selLength));
}

void PullEdit(wxWindow* w, TObjNode& part) {
  auto* t = static_cast<wxTextCtrl*>(w);
  part.text = LinesFromWx(t->GetValue());
  long from = 0, to = 0;
  t->GetSelection(&from, &to);
  part.selStart = BytesOfChars(part.text, from);
  // The length is the byte distance between the two ends, so a selected CR LF counts as two bytes.
  part.selLength = BytesOfChars(part.text, to) - part.selStart;
}

wxWindow* MakeList(wxWindow* parent, TObjNode& part) {
  auto* l = new wxListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, Items(part),
                          part.multiSelect ? wxLB_EXTENDED : wxLB_SINGLE);
  int n = part.number;
  l->Bind(wxEVT_LISTBOX, [n, l](wxCommandEvent&) {
    // In a list a new selection is a click, not a change event; the index is stored first.
    if (TObjNode* p = PartNumbered(n)) p->selected = l->GetSelection();
    QueueClick(n);
  });
  l->Bind(wxEVT_LISTBOX_DCLICK, [n](wxCommandEvent&) { QueueClick(n, true); });
  return l;
}

void ShowList(wxWindow* w, TObjNode& part) {
  auto* l = static_cast<wxListBox*>(w);
  // The items are replaced only when they differ, so a show that changed nothing else leaves the
  // control's list as it is.
  if (l->GetStrings() != Items(part)) l->Set(Items(part));
  if (part.multiSelect) {
    // Flags beyond the end of marked are left as the control has them.
    for (std::size_t i = 0; i < part.items.size(); ++i)
      if (i < part.marked.size() && l->IsSelected(static_cast<int>(i)) != part.marked[i])
        part.marked[i] ? l->SetSelection(static_cast<int>(i)) : l->Deselect(static_cast<int>(i));
  } else if (part.selected >= 0 && part.selected < static_cast<int>(l->GetCount())) {
    l->SetSelection(part.selected);
  } else {
    // A selection of -1 or past the end clears the control's selection.
    l->SetSelection(wxNOT_FOUND);
  }
}

void PullList(wxWindow* w, TObjNode& part) {
  auto* l = static_cast<wxListBox*>(w);
  if (!part.multiSelect) {
    // GetSelection gives wxNOT_FOUND (-1) when nothing is selected, so the model then holds -1.
    part.selected = l->GetSelection();
    return;
  }
  part.marked.assign(part.items.size(), false);
  wxArrayInt chosen;
  l->GetSelections(chosen);
  // The first selected row becomes selected, or -1 when none is.
  part.selected = chosen.empty() ? -1 : chosen[0];
  for (int i : chosen)
    if (i >= 0 && i < static_cast<int>(part.marked.size())) part.marked[i] = true;
}

wxWindow* MakeCombo(wxWindow* parent, TObjNode& part) {
  auto* c = new wxComboBox(parent, wxID_ANY, ToWx(part.text), wxDefaultPosition, wxDefaultSize, Items(part));
  int n = part.number;
  // Picking from the drop-down sets both the index and the text; typing (below) sets only the
  // text, so selected keeps its old value.
  c->Bind(wxEVT_COMBOBOX, [n, c](wxCommandEvent&) {
    if (TObjNode* p = PartNumbered(n)) {
      p->selected = c->GetSelection();
      p->text = FromWx(c->GetValue());
    }
    QueueChange(n);
  });
  c->Bind(wxEVT_TEXT, [n, c](wxCommandEvent&) {
    if (TObjNode* p = PartNumbered(n)) p->text = FromWx(c->GetValue());
    QueueChange(n);
  });
  return c;
}

void ShowCombo(wxWindow* w, TObjNode& part) {
  auto* c = static_cast<wxComboBox*>(w);
  if (c->GetStrings() != Items(part)) c->Set(Items(part));
  // Only the items and the text are shown; the model's selected index is not pushed to the
  // control.
  if (c->GetValue() != ToWx(part.text)) c->ChangeValue(ToWx(part.text));
}

void PullCombo(wxWindow* w, TObjNode& part) {
  auto* c = static_cast<wxComboBox*>(w);
  part.text = FromWx(c->GetValue());
  part.selected = c->GetSelection();
}

wxWindow* MakeLabel(wxWindow* parent, TObjNode& part) {
  auto* s = new wxStaticText(parent, wxID_ANY, ToWx(part.text));
  BindPartClicks(s, part.number);
  return s;
}

void ShowLabel(wxWindow* w, TObjNode& part) { static_cast<wxStaticText*>(w)->SetLabel(ToWx(part.text)); }

wxWindow* MakeCheck(wxWindow* parent, TObjNode& part) {
  auto* c = new wxCheckBox(parent, wxID_ANY, ToWx(part.text));
  int n = part.number;
  c->Bind(wxEVT_CHECKBOX, [n, c](wxCommandEvent&) {
    if (TObjNode* p = PartNumbered(n)) p->checked = c->GetValue();
    QueueClick(n);
  });
  return c;
}

void ShowCheck(wxWindow* w, TObjNode& part) {
  auto* c = static_cast<wxCheckBox*>(w);
  c->SetLabel(ToWx(part.text));
  c->SetValue(part.checked);
  // GTK draws a check box no lower than its indicator with its padding
  // (more than the 17 pixels a check box is made with): the control takes
  // that height about the same middle, the part keeps its own.
  int least = 0;
  gtk_widget_get_preferred_height(static_cast<GtkWidget*>(c->GetHandle()), &least, nullptr);
  // The part keeps its own height; for least 24 and height 17, the control is moved up by 3 and
  // made 24 high.
  if (least > part.height) c->SetSize(part.left, part.top - (least - part.height) / 2, part.width, least);
}

void PullCheck(wxWindow* w, TObjNode& part) { part.checked = static_cast<wxCheckBox*>(w)->GetValue(); }

// A panel shows its caption in its middle.
wxWindow* MakePanel(wxWindow* parent, TObjNode& part) {
  auto* p = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_RAISED);
  BindPartClicks(p, part.number);
  int n = part.number;
  p->Bind(wxEVT_PAINT, [p, n](wxPaintEvent&) {
    wxPaintDC dc(p);
    TObjNode* part = PartNumbered(n);
    if (!part || part->text.empty()) return;
    wxString caption = ToWx(part->text);
    wxSize room = p->GetClientSize(), need = dc.GetTextExtent(caption);
    // The caption is centred; for a 100×40 client and a 30×14 caption it is drawn at (35, 13), and
    // at negative offsets when it is larger than the panel.
    dc.DrawText(caption, (room.x - need.x) / 2, (room.y - need.y) / 2);
  });
  return p;
}

}  // namespace

void RegisterSimpleControls() {
  WxHost::RegisterControlMaker(kPartButton, MakeButton);
  RegisterPartView(kPartButton, {ShowButton, nullptr});
  // Edits and memos share one maker and one view; the kind decides single or multi-line and
  // whether wrapping applies.
  for (int kind : {kPartEdit, kPartMemo}) {
    WxHost::RegisterControlMaker(kind, MakeEdit);
    RegisterPartView(kind, {ShowEdit, PullEdit});
  }
  WxHost::RegisterControlMaker(kPartList, MakeList);
  RegisterPartView(kPartList, {ShowList, PullList});
  WxHost::RegisterControlMaker(kPartCombo, MakeCombo);
  RegisterPartView(kPartCombo, {ShowCombo, PullCombo});
  WxHost::RegisterControlMaker(kPartLabel, MakeLabel);
  RegisterPartView(kPartLabel, {ShowLabel, nullptr});
  WxHost::RegisterControlMaker(kPartCheck, MakeCheck);
  RegisterPartView(kPartCheck, {ShowCheck, PullCheck});
  WxHost::RegisterControlMaker(kPartPanel, MakePanel);
  // A panel's view only repaints it, so its paint handler draws the current caption from the
  // model.
  RegisterPartView(kPartPanel, {[](wxWindow* w, TObjNode&) { w->Refresh(); }, nullptr});
}

}  // namespace raku
