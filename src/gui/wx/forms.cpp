// The forms of our own: message (言う), input (尋ねる), list selection
// (どれか尋ねる, リストから選択) and button selection (ボタンで選択). Each lays
// itself out from its message in the text font, as the rules of each form
// say, and is centred on the screen. Controls never get less room than the
// toolkit needs to draw them.
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

#include "base/encoding.h"
#include "base/sjis.h"
#include "gui/wx/input_mode.h"
#include "gui/wx/wx_dialogs.h"
#include "gui/wx/wx_text.h"

namespace raku {

namespace {

// The gap in pixels between the form's edge and its label, edit box or list, and below the lowest
// button.
constexpr int kMargin = 8;

// Cuts toward zero: 0.7 * 601 = 420.7 gives 420, and -2.5 gives -2.
int Trunc(double x) { return static_cast<int>(std::trunc(x)); }

// Measures every line of the text in the given font on a device context of the window, so the font
// the window itself carries plays no part.
wxSize TextSize(wxWindow* w, const wxFont& font, const wxString& text) {
  wxClientDC dc(w);
  dc.SetFont(font);
  wxCoord width = 0, height = 0;
  dc.GetMultiLineTextExtent(text, &width, &height);
  return {width, height};
}

// A button of at least the form's size, and at least what the toolkit needs.
wxButton* MakeButton(wxWindow* parent, wxWindowID id, const char* caption, wxSize least) {
  auto* b = new wxButton(parent, id, Ui(caption));
  wxSize best = b->GetBestSize();
  // Each side is taken on its own: a best size of 60x30 against a least of 75x25 gives 75x30.
  b->SetSize(std::max(best.x, least.x), std::max(best.y, least.y));
  return b;
}

wxStaticText* MakeLabel(wxWindow* parent, const DialogLook& look, const wxString& text) {
  // The label sits kMargin in from the top-left corner, and the forms read that offset back from
  // its rect (l.x, l.y) to place what comes below it.
  auto* label = new wxStaticText(parent, wxID_ANY, text, wxPoint(kMargin, kMargin));
  label->SetFont(look.font);
  label->SetForegroundColour(look.colour);
  // Measured in the font itself: the toolkit's idea of the label's size
  // may still be that of the font it was made with.
  wxSize measured = TextSize(label, look.font, text);
  wxSize best = label->GetBestSize();
  label->SetSize(std::max(measured.x, best.x), std::max(measured.y, best.y));
  return label;
}

// OK and Cancel side by side, `gap` apart; their width together.
int PlaceOkCancel(wxButton* ok, wxButton* cancel, int left, int top, int gap) {
  ok->Move(left, top);
  cancel->Move(left + ok->GetSize().x + gap, top);
  return ok->GetSize().x + gap + cancel->GetSize().x;
}

// The message of 言う as the form shows it: no more lines than fit into
// 0.7 of the screen's height, then "...".
wxString SayText(const std::string& text, const DialogLook& look, wxWindow* w) {
  // The limit is measured against the screen, not the form: a screen 768 high leaves the message
  // 537 pixels.
  int limit = Trunc(0.7 * look.screenHeight);
  // One line's step is 1.2 times the height of a line of the font.
  int step = Trunc(1.2 * TextSize(w, look.font, "Z").y);
  std::vector<std::string> lines;
  SplitLines(text, lines);
  // A step of zero or less shows the message whole, as does one that fits: with a step of 18 and a
  // limit of 537, 29 lines (522) are shown as they are, while 30 lines (540) are cut.
  if (step <= 0 || static_cast<long>(step) * static_cast<long>(lines.size()) <= limit) return LinesToWx(text);
  std::string shown;
  // limit / step whole lines are kept, each ended with "\r\n" so the dots stand on a line of their
  // own: 537 / 18 keeps 29 lines, then "...".
  for (int i = 0; i < limit / step && i < static_cast<int>(lines.size()); ++i) shown += lines[i] + "\r\n";
  return LinesToWx(shown + "...");
}

}  // namespace

void SayForm(wxWindow* parent, const DialogLook& look, const std::string& text) {
  wxDialog dlg(parent, wxID_ANY, look.title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX);
  wxStaticText* label = MakeLabel(&dlg, look, SayText(text, look, &dlg));
  wxButton* ok = MakeButton(&dlg, wxID_OK, "&OK", {75, 25});
  int limit = Trunc(0.7 * look.screenHeight);
  wxRect l = label->GetRect();
  // The button goes one label offset below the label: a label at y 8 and 100 high ends at 107, so
  // the button's top is 116.
  int top = l.GetBottom() + 1 + l.y;
  // Past 0.7 of the screen's height, or negative, the top is pulled back to that limit.
  if (top > limit || top < 0) top = limit;
  // The label's width with its margin on both sides, but at least 100; the button is centred in
  // it.
  int width = std::max(l.width + 2 * l.x, 100);
  ok->Move((width - ok->GetSize().x) / 2, top);
  dlg.SetClientSize(width, top + ok->GetSize().y + kMargin);
  ok->SetDefault();
  ok->SetFocus();
  // Esc ends the form as OK does; with no Cancel button there is no other answer to give.
  dlg.SetEscapeId(wxID_OK);
  dlg.CentreOnScreen();
  dlg.ShowModal();
}

std::optional<std::string> InputForm(wxWindow* parent, const DialogLook& look, const std::string& message,
                                     const std::string& initial) {
  wxDialog dlg(parent, wxID_ANY, look.title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX);
  wxStaticText* label = MakeLabel(&dlg, look, LinesToWx(message));
  // wxTE_PROCESS_ENTER makes Enter raise wxEVT_TEXT_ENTER, which is bound below to accept the
  // form.
  auto* edit = new wxTextCtrl(&dlg, wxID_ANY, ToWx(initial), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  edit->SetFont(look.font);
  ApplyInputMode(edit, look.inputMode);
  wxButton* ok = MakeButton(&dlg, wxID_OK, "&OK", {81, 25});
  wxButton* cancel = MakeButton(&dlg, wxID_CANCEL, "キャンセル(&C)", {81, 25});
  wxRect l = label->GetRect();
  // At least 300 wide; the edit box spans that width less both margins and takes the height its
  // font needs.
  int width = std::max(l.width + 2 * kMargin, 300);
  int editTop = l.GetBottom() + 1 + kMargin;
  edit->SetSize(kMargin, editTop, width - 2 * kMargin, edit->GetBestSize().y);
  int panelTop = edit->GetRect().GetBottom() + 1 + kMargin;
  // The first placing only yields the pair's width, and the second centres the pair: in a width of
  // 300, with buttons of 81 and a gap of 7, the pair is 169 wide and starts at 65.
  int panelWidth = PlaceOkCancel(ok, cancel, 0, panelTop, 7);
  PlaceOkCancel(ok, cancel, (width - panelWidth) / 2, panelTop, 7);
  dlg.SetClientSize(width, panelTop + ok->GetSize().y + kMargin);
  // The dialog is captured by reference; the handler can only run while ShowModal is on the stack.
  edit->Bind(wxEVT_TEXT_ENTER, [&dlg](wxCommandEvent&) { dlg.EndModal(wxID_OK); });
  ok->SetDefault();
  edit->SetFocus();
  // The initial text is selected, so typing replaces it.
  edit->SelectAll();
  dlg.CentreOnScreen();
  // Cancel, Esc or closing gives nullopt; OK or Enter gives the edit box's text.
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  return FromWx(edit->GetValue());
}

std::optional<std::string> ListForm(wxWindow* parent, const DialogLook& look, const ListRequest& request) {
  wxDialog dlg(parent, wxID_ANY, look.title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX);
  wxStaticText* label = MakeLabel(&dlg, look, LinesToWx(request.message));
  wxArrayString items;
  for (const auto& item : request.items) items.Add(ToWx(item));
  auto* list = new wxListBox(&dlg, wxID_ANY, wxDefaultPosition, wxDefaultSize, items, wxLB_SINGLE);
  list->SetFont(look.font);
  // Without request.typing the edit box is read-only and only the list can fill it.
  long editStyle = wxTE_PROCESS_ENTER | (request.typing ? 0 : wxTE_READONLY);
  auto* edit = new wxTextCtrl(&dlg, wxID_ANY, ToWx(request.initial), wxDefaultPosition, wxDefaultSize, editStyle);
  edit->SetFont(look.font);
  ApplyInputMode(edit, look.inputMode);
  wxButton* ok = MakeButton(&dlg, wxID_OK, "&OK", {81, 25});
  wxButton* cancel = MakeButton(&dlg, wxID_CANCEL, "キャンセル(&C)", {81, 25});
  wxRect l = label->GetRect();
  int width = std::max(l.width + 2 * l.x, 280);
  // The list's top comes from the label's rect: a label 100 high at y 8 puts it at 116.
  int listTop = l.height + 2 * l.y;
  // The list is a fixed 169 pixels high, and the edit box starts kMargin below that.
  list->SetSize(kMargin, listTop, width - 2 * kMargin, 169);
  int editTop = listTop + 169 + kMargin;
  edit->SetSize(kMargin, editTop, width - 2 * kMargin, edit->GetBestSize().y);
  int panelTop = edit->GetRect().GetBottom() + 1 + kMargin;
  int panelWidth = PlaceOkCancel(ok, cancel, 0, panelTop, 15);
  PlaceOkCancel(ok, cancel, (width - panelWidth) / 2, panelTop, 15);
  dlg.SetClientSize(width, panelTop + ok->GetSize().y + kMargin);

  // The answer is read only from the edit box, so every way of choosing in the list goes through
  // this copy; with nothing selected the box keeps its text.
  auto copyChoice = [list, edit] {
    int i = list->GetSelection();
    if (i != wxNOT_FOUND) edit->SetValue(list->GetString(i));
  };
  list->Bind(wxEVT_LISTBOX, [copyChoice](wxCommandEvent&) { copyChoice(); });
  // A double click copies the item and accepts in one step.
  list->Bind(wxEVT_LISTBOX_DCLICK, [copyChoice, &dlg](wxCommandEvent&) {
    copyChoice();
    dlg.EndModal(wxID_OK);
  });
  // In the list, Enter accepts and a character picks the first item that
  // starts with it (none: no choice).
  list->Bind(wxEVT_CHAR, [list, &dlg, copyChoice](wxKeyEvent& e) {
    int key = e.GetKeyCode();
    // Enter accepts with whatever the edit box holds at that moment.
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) return dlg.EndModal(wxID_OK);
    wxChar c = e.GetUnicodeKey();
    // Keys with no character, control characters and keys with modifiers go on to the list's own
    // handling.
    if (c == WXK_NONE || c < 32 || e.HasAnyModifiers()) return e.Skip();
    int found = wxNOT_FOUND;
    // The first match wins, and characters are compared exactly, so "a" does not find "Apple".
    for (unsigned i = 0; i < list->GetCount() && found == wxNOT_FOUND; ++i)
      if (!list->GetString(i).empty() && list->GetString(i)[0] == c) found = static_cast<int>(i);
    // A key that matches nothing clears the selection, but the edit box keeps its text.
    list->SetSelection(found);
    if (found != wxNOT_FOUND) copyChoice();
  });
  edit->Bind(wxEVT_TEXT_ENTER, [&dlg](wxCommandEvent&) { dlg.EndModal(wxID_OK); });
  ok->SetDefault();
  list->SetFocus();
  dlg.CentreOnScreen();
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  return FromWx(edit->GetValue());
}

std::optional<std::size_t> ButtonForm(wxWindow* parent, const DialogLook& look, const std::string& message,
                                      const std::vector<std::string>& captions) {
  wxDialog dlg(parent, wxID_ANY, look.title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX);
  wxStaticText* label = MakeLabel(&dlg, look, LinesToWx(message));
  wxRect l = label->GetRect();
  // h, the step from one button to the next, starts as two lines of the font.
  int h = 2 * TextSize(&dlg, look.font, "Z").y;
  // The widest caption, at least 30, plus 30 percent gives the common width: a widest caption of
  // 100 gives 130.
  int widest = 30;
  for (const auto& c : captions) widest = std::max(widest, TextSize(&dlg, look.font, ToWx(c)).x);
  int w = Trunc(1.3 * widest);
  std::vector<wxButton*> buttons;
  int buttonHeight = Trunc(0.8 * h);
  for (std::size_t i = 0; i < captions.size(); ++i) {
    // Button i gets the id wxID_HIGHEST + 1 + i and ends the form with that same id, which is
    // turned back into i at the end.
    auto* b = new wxButton(&dlg, wxID_HIGHEST + 1 + static_cast<int>(i), ToWx(captions[i]));
    b->SetFont(look.font);
    wxSize best = b->GetBestSize();
    // Each button gets the same size: the largest of the computed width and height and every
    // button's best size.
    w = std::max(w, best.x);
    buttonHeight = std::max(buttonHeight, best.y);
    b->Bind(wxEVT_BUTTON, [&dlg, i](wxCommandEvent&) { dlg.EndModal(wxID_HIGHEST + 1 + static_cast<int>(i)); });
    buttons.push_back(b);
  }
  // The step is at least the button height plus 4.
  h = std::max(h, buttonHeight + 4);
  int count = static_cast<int>(captions.size());
  // The label or the buttons, whichever is wider, with both margins; margin then centres a column
  // of buttons in that width.
  int width = l.width < w ? w + 2 * kMargin : l.width + 2 * kMargin;
  int margin = (width - w) / 2;
  int height;
  // One row when 1.1 widths per button fit in 0.8 of the host's width: with w 130 and a host 1024
  // wide, 819.2 > 143 * count holds up to 5 buttons.
  if (0.8 * look.hostWidth > 1.1 * count * w) {
    // One row.
    for (int i = 0; i < count; ++i)
      buttons[i]->SetSize(Trunc(1.1 * i * w) + kMargin, 2 * l.y + l.height, w, buttonHeight);
    // In a row the buttons stand 1.1 w apart, starting at kMargin, one label offset below the
    // label; the form is sized to the row, but never narrower than the label and its right margin.
    width = count == 1 ? w + 2 * kMargin : Trunc(1.1 * count * w) + 2 * kMargin;
    width = std::max(width, l.GetRight() + 1 + kMargin);
    height = 2 * l.y + h + l.height;
  } else {
    // One column.
    for (int i = 0; i < count; ++i) buttons[i]->SetSize(margin, 2 * l.y + l.height + i * h, w, buttonHeight);
    // In a column each button is one step h below the last, and the form ends one step below the
    // first button.
    height = count * h + 2 * l.y + l.height;
  }
  dlg.SetClientSize(width, height);
  dlg.CentreOnScreen();
  // A form taller than the screen is moved so its top stays on screen; its bottom may run off.
  if (dlg.GetPosition().y < 0) dlg.Move(dlg.GetPosition().x, 0);
  if (!buttons.empty()) buttons[0]->SetFocus();
  // No button cancels: Esc does, as closing the window does.
  dlg.Bind(wxEVT_CHAR_HOOK, [&dlg](wxKeyEvent& e) {
    // Esc ends the form with wxID_CANCEL, which lies outside the buttons' ids.
    if (e.GetKeyCode() == WXK_ESCAPE)
      dlg.EndModal(wxID_CANCEL);
    else
      e.Skip();
  });
  int result = dlg.ShowModal();
  // Any result outside the buttons' ids, such as Esc's or that of closing the window, gives
  // nullopt; otherwise the index, so wxID_HIGHEST + 3 gives 2.
  if (result <= wxID_HIGHEST || result > wxID_HIGHEST + count) return std::nullopt;
  return static_cast<std::size_t>(result - wxID_HIGHEST - 1);
}

}  // namespace raku
