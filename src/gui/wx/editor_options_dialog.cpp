// The settings dialog of the source text editor part: line wrapping,
// editing, and the font. Enter confirms from any of its fields, Escape
// cancels.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/wx/wx_host.h"
#include "gui/wx/wx_text.h"

namespace raku {

// Shows the current options and writes all four back only on OK; on cancel the options are left
// untouched and false is returned.
bool WxHost::EditEditorOptions(EditorOptions& options) {
  wxDialog dlg(DialogParent(), wxID_ANY, wxString::FromUTF8("Tエディタの設定"));
  auto* wrap = new wxCheckBox(&dlg, wxID_ANY, wxString::FromUTF8("行を折り返す"));
  auto* editable = new wxCheckBox(&dlg, wxID_ANY, wxString::FromUTF8("編集できる"));
  auto* font = new wxTextCtrl(&dlg, wxID_ANY, ToWx(options.font));
  // The size spinner allows 1 to 400 and starts at the current size.
  auto* size = new wxSpinCtrl(&dlg, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 400,
                              options.size);
  wrap->SetValue(options.wrap);
  editable->SetValue(options.editable);

  auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(&dlg, wxID_ANY, wxString::FromUTF8("書体")), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(font, 1, wxEXPAND);
  grid->Add(new wxStaticText(&dlg, wxID_ANY, wxString::FromUTF8("サイズ")), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(size, 0);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(wrap, 0, wxALL, 8);
  column->Add(editable, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  column->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  column->Add(dlg.CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  dlg.SetSizerAndFit(column);
  dlg.CentreOnParent();
  // The char hook sees Enter before the focused control does, so Enter ends the dialog with OK
  // even from the font field. Every other key is passed on, which leaves Escape to the dialog's
  // own cancel.
  dlg.Bind(wxEVT_CHAR_HOOK, [&dlg](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER)
      dlg.EndModal(wxID_OK);
    else
      e.Skip();
  });
  wrap->SetFocus();
  // Anything but OK, including closing the window, counts as cancel.
  if (dlg.ShowModal() != wxID_OK) return false;
  options.wrap = wrap->GetValue();
  options.editable = editable->GetValue();
  options.font = FromWx(font->GetValue());
  options.size = size->GetValue();
  return true;
}

}  // namespace raku
