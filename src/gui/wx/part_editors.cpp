// The editors: the source text editor (Tエディタ) on Scintilla, and the rich
// text editor. Offsets cross the boundary as Shift-JIS byte counts.
#include <wx/richtext/richtextctrl.h>
#include <wx/stc/stc.h>

#include "gui/fonts.h"
#include "gui/part_events.h"
#include "gui/parts.h"
#include "gui/wx/part_controls.h"
#include "gui/wx/wx_host.h"
#include "gui/wx/wx_text.h"

namespace raku {

namespace {

// ---- Tエディタ. Scintilla counts UTF-8 bytes; the model counts Shift-JIS
// bytes: both go through characters.

// An editor's text as the control now holds it: the script's own changes
// arrive here too, so only a new text is news (kept for undo, then the
// change event).
void TakeTypedText(int n, std::string text) {
  TObjNode* p = PartNumbered(n);
  if (!p || text == p->text) return;
  p->undo.push_back(p->text);
  p->text = std::move(text);
  QueueChange(n);
}

wxWindow* MakeSourceEditor(wxWindow* parent, TObjNode& part) {
  auto* e = new wxStyledTextCtrl(parent, wxID_ANY);
  e->SetEOLMode(wxSTC_EOL_LF);
  e->SetMarginWidth(1, 0);
  e->SetUseHorizontalScrollBar(true);
  e->SetUseVerticalScrollBar(true);
  int n = part.number;
  e->Bind(wxEVT_STC_CHANGE, [n, e](wxStyledTextEvent& ev) {
    ev.Skip();
    TakeTypedText(n, LinesFromWx(e->GetText()));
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
    TakeTypedText(n, LinesFromWx(e->GetValue()));
  });
  return e;
}

wxColour ColourOf(std::uint32_t c) { return wxColour(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF); }

// A run's font as the control takes it.
wxTextAttr RunStyle(const TObjNode::Run& run) {
  ResolvedFont f = ResolveFontDescription(run.font, "9");
  wxTextAttr style;
  style.SetFontFaceName(wxString::FromUTF8(f.family));
  style.SetFontPointSize(static_cast<int>(f.points + 0.5));
  style.SetFontWeight(f.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
  style.SetFontStyle(f.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
  style.SetFontUnderlined(f.underline);
  style.SetTextColour(ColourOf(run.colour));
  return style;
}

bool SameLook(const wxTextAttr& a, const wxTextAttr& b) {
  return a.GetFontFaceName() == b.GetFontFaceName() && a.GetFontSize() == b.GetFontSize() &&
         a.GetFontWeight() == b.GetFontWeight() && a.GetFontStyle() == b.GetFontStyle() &&
         a.GetFontUnderlined() == b.GetFontUnderlined() && a.GetTextColour() == b.GetTextColour();
}

// The font and colour given to a selection, shown on its characters.
void ShowRun(wxRichTextCtrl* e, const TObjNode& part, const TObjNode::Run& run) {
  e->SetStyle(CharsOfBytes(part.text, run.start), CharsOfBytes(part.text, run.start + run.length), RunStyle(run));
}

// The runs as the control now holds them: the user's typing moves them and
// may delete them. A stretch of characters in one of the runs' looks is a
// run of that look, with the script's own font description.
void PullRuns(wxRichTextCtrl* e, TObjNode& part) {
  std::vector<std::pair<wxTextAttr, TObjNode::Run>> looks;
  for (const auto& run : part.runs) looks.emplace_back(RunStyle(run), run);
  std::vector<TObjNode::Run> runs;
  long chars = e->GetLastPosition();
  int open = -1;
  std::size_t from = 0;
  for (long i = 0; i <= chars; ++i) {
    int look = -1;
    wxTextAttr at;
    if (i < chars && e->GetStyle(i, at))
      for (std::size_t k = looks.size(); k-- > 0;)
        if (SameLook(at, looks[k].first)) {
          look = static_cast<int>(k);
          break;
        }
    if (look == open) continue;
    std::size_t here = BytesOfChars(part.text, i);
    if (open >= 0) runs.push_back({from, here - from, looks[open].second.font, looks[open].second.colour});
    open = look;
    from = here;
  }
  part.runs = std::move(runs);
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
  if (!part.runs.empty()) PullRuns(e, part);
}

}  // namespace

void RegisterEditorControls() {
  WxHost::RegisterControlMaker(kPartEditor, MakeSourceEditor);
  RegisterPartView(kPartEditor, {ShowSourceEditor, PullSourceEditor});
  WxHost::RegisterControlMaker(kPartRich, MakeRichEditor);
  RegisterPartView(kPartRich, {ShowRichEditor, PullRichEditor});
}

}  // namespace raku
