// The editors: the source text editor (Tエディタ) on Scintilla, and the rich
// text editor. Offsets cross the boundary as Shift-JIS byte counts.
#include <wx/richtext/richtextctrl.h>
#include <wx/stc/stc.h>

#include "gui/part_events.h"
#include "gui/parts.h"
#include "gui/wx/part_controls.h"
#include "gui/wx/wx_host.h"
#include "gui/wx/wx_text.h"

namespace raku {

namespace {

// ---- Tエディタ. Scintilla counts UTF-8 bytes; the model counts Shift-JIS
// bytes: both go through characters.

wxWindow* MakeSourceEditor(wxWindow* parent, TObjNode& part) {
  auto* e = new wxStyledTextCtrl(parent, wxID_ANY);
  e->SetEOLMode(wxSTC_EOL_LF);
  e->SetMarginWidth(1, 0);
  e->SetUseHorizontalScrollBar(true);
  e->SetUseVerticalScrollBar(true);
  int n = part.number;
  e->Bind(wxEVT_STC_CHANGE, [n, e](wxStyledTextEvent& ev) {
    ev.Skip();
    TObjNode* p = PartNumbered(n);
    if (!p) return;
    // The script's own changes arrive here too: only a new text is news.
    std::string text = LinesFromWx(e->GetText());
    if (text == p->text) return;
    p->undo.push_back(p->text);
    p->text = text;
    QueueChange(n);
  });
  // A notch of the wheel is one line.
  e->Bind(wxEVT_MOUSEWHEEL, [e](wxMouseEvent& ev) { e->LineScroll(0, ev.GetWheelRotation() < 0 ? 1 : -1); });
  BindPartClicks(e, n);
  return e;
}

void ShowSourceEditor(wxWindow* w, TObjNode& part) {
  auto* e = static_cast<wxStyledTextCtrl*>(w);
  if (LinesFromWx(e->GetText()) != part.text) {
    bool readOnly = e->GetReadOnly();
    e->SetReadOnly(false);
    e->SetText(LinesToWx(part.text));
    e->SetReadOnly(readOnly);
  }
  e->SetReadOnly(!part.editable);
  e->SetWrapMode(part.wrap ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
  int from = e->PositionRelative(0, static_cast<int>(CharsOfBytes(part.text, part.selStart)));
  int to = e->PositionRelative(0, static_cast<int>(CharsOfBytes(part.text, part.selStart + part.selLength)));
  if (e->GetSelectionStart() != from || e->GetSelectionEnd() != to) e->SetSelection(from, to);
}

void PullSourceEditor(wxWindow* w, TObjNode& part) {
  auto* e = static_cast<wxStyledTextCtrl*>(w);
  part.text = LinesFromWx(e->GetText());
  part.selStart = BytesOfChars(part.text, e->CountCharacters(0, e->GetSelectionStart()));
  part.selLength = BytesOfChars(part.text, e->CountCharacters(0, e->GetSelectionEnd())) - part.selStart;
}

// ---- リッチエディタ: the text, its selection and the fonts given to
// selections.

wxWindow* MakeRichEditor(wxWindow* parent, TObjNode& part) {
  auto* e = new wxRichTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxRE_MULTILINE | wxHSCROLL | wxVSCROLL);
  int n = part.number;
  e->Bind(wxEVT_TEXT, [n, e](wxCommandEvent& ev) {
    ev.Skip();
    TObjNode* p = PartNumbered(n);
    if (!p) return;
    std::string text = LinesFromWx(e->GetValue());
    if (text == p->text) return;
    p->undo.push_back(p->text);
    p->text = text;
    QueueChange(n);
  });
  return e;
}

// The colour given to a selection, shown on its characters.
void ShowRun(wxRichTextCtrl* e, const TObjNode& part, const TObjNode::Run& run) {
  wxTextAttr style;
  style.SetTextColour(wxColour(run.colour & 0xFF, run.colour >> 8 & 0xFF, run.colour >> 16 & 0xFF));
  e->SetStyle(CharsOfBytes(part.text, run.start), CharsOfBytes(part.text, run.start + run.length), style);
}

void ShowRichEditor(wxWindow* w, TObjNode& part) {
  auto* e = static_cast<wxRichTextCtrl*>(w);
  if (LinesFromWx(e->GetValue()) != part.text) {
    e->ChangeValue(LinesToWx(part.text));
    for (const auto& run : part.runs) ShowRun(e, part, run);
  } else if (!part.runs.empty()) {
    ShowRun(e, part, part.runs.back());
  }
  e->SetEditable(part.editable);
  long from = CharsOfBytes(part.text, part.selStart), to = CharsOfBytes(part.text, part.selStart + part.selLength);
  long nowFrom = 0, nowTo = 0;
  e->GetSelection(&nowFrom, &nowTo);
  if (from != to && (nowFrom != from || nowTo != to)) e->SetSelection(from, to);
  if (from == to) e->SetInsertionPoint(from);
}

void PullRichEditor(wxWindow* w, TObjNode& part) {
  auto* e = static_cast<wxRichTextCtrl*>(w);
  part.text = LinesFromWx(e->GetValue());
  long from = 0, to = 0;
  e->GetSelection(&from, &to);
  if (from < 0 || to < 0) from = to = e->GetInsertionPoint();
  part.selStart = BytesOfChars(part.text, from);
  part.selLength = BytesOfChars(part.text, to) - part.selStart;
}

}  // namespace

void RegisterEditorControls() {
  WxHost::RegisterControlMaker(kPartEditor, MakeSourceEditor);
  RegisterPartView(kPartEditor, {ShowSourceEditor, PullSourceEditor});
  WxHost::RegisterControlMaker(kPartRich, MakeRichEditor);
  RegisterPartView(kPartRich, {ShowRichEditor, PullRichEditor});
}

}  // namespace raku
