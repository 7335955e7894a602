// The memo form (メモ記入, and the window that shows a value) and the items
// form (項目記入): both sizeable, their buttons at the bottom.
#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <fstream>
#include <iterator>

#include "base/encoding.h"
#include "base/sjis.h"
#include "gui/wx/controls.h"
#include "gui/wx/input_mode.h"
#include "gui/wx/wx_dialogs.h"
#include "gui/wx/wx_text.h"

namespace raku {

namespace {

// Ids of the memo's context menu, kept above wxID_HIGHEST so that they meet no standard id.
enum { kUndo = wxID_HIGHEST + 1, kCopy, kCut, kPaste, kSelectAll };

// Loading and saving a memo's lines: the file's bytes are the text, as
// every file of the program is.
bool LoadLines(const wxString& osPath, wxTextCtrl* memo) {
  // The path reaches the stream as UTF-8 bytes, and the file is read whole in binary, so no line
  // ends are changed before LinesToWx; the result is false only when the file cannot be opened.
  std::ifstream in(osPath.utf8_str().data(), std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  memo->SetValue(LinesToWx(bytes));
  return true;
}

bool SaveLines(const wxString& osPath, wxTextCtrl* memo) {
  // An existing file is emptied first; the result is false if opening or writing failed.
  std::ofstream out(osPath.utf8_str().data(), std::ios::binary | std::ios::trunc);
  out << LinesFromWx(memo->GetValue());
  return static_cast<bool>(out);
}

// Pairs of description and pattern separated by "|": text files first, then all files.
const char kMemoFilter[] = "*.txt|*.txt|すべてのファイル|*.*";

}  // namespace

std::optional<std::string> MemoForm(wxWindow* parent, const DialogLook& look, const wxString& caption,
                                    const std::string& text) {
  wxDialog dlg(parent, wxID_ANY, caption, wxDefaultPosition, wxSize(412, 323),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  auto* memo = new wxTextCtrl(&dlg, wxID_ANY, LinesToWx(text), wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_DONTWRAP | wxVSCROLL | wxHSCROLL);
  memo->SetFont(look.font);
  memo->SetForegroundColour(look.colour);
  ApplyInputMode(memo, look.inputMode);
  auto* load = new wxBitmapButton(&dlg, wxID_OPEN, wxArtProvider::GetBitmap(wxART_FILE_OPEN, wxART_BUTTON));
  auto* save = new wxBitmapButton(&dlg, wxID_SAVE, wxArtProvider::GetBitmap(wxART_FILE_SAVE, wxART_BUTTON));
  auto* ok = WideButton(&dlg, wxID_OK, "&OK", 113);
  auto* cancel = WideButton(&dlg, wxID_CANCEL, "キャンセル(&C)", 81);
  // Open and save stand at the left, OK and Cancel at the right, and the stretch spacer between
  // them takes the width that is left; the memo takes all the height the bar leaves.
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  bar->Add(load, 0, wxALL, 8);
  bar->Add(save, 0, wxTOP | wxBOTTOM, 8);
  bar->AddStretchSpacer();
  bar->Add(ok, 0, wxALL, 8);
  bar->Add(cancel, 0, wxTOP | wxBOTTOM | wxRIGHT, 8);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(memo, 1, wxEXPAND);
  column->Add(bar, 0, wxEXPAND);
  dlg.SetSizer(column);

  // Both file dialogs start in the current folder.
  load->Bind(wxEVT_BUTTON, [&dlg, memo](wxCommandEvent&) {
    wxFileDialog open(&dlg, wxEmptyString, wxGetCwd(), wxEmptyString, Ui(kMemoFilter),
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // A file that cannot be read leaves the memo as it was, and nothing is reported.
    if (open.ShowModal() == wxID_OK) LoadLines(open.GetPath(), memo);
  });
  save->Bind(wxEVT_BUTTON, [&dlg, memo](wxCommandEvent&) {
    wxFileDialog out(&dlg, wxEmptyString, wxGetCwd(), wxEmptyString, Ui(kMemoFilter),
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (out.ShowModal() != wxID_OK) return;
    wxString path = out.GetPath();
    // A name with no dot after its last slash gets ".txt": "notes" becomes "notes.txt", and so
    // does "v1.2/notes", whose dot comes before the slash.
    if (path.AfterLast('/').Find('.') == wxNOT_FOUND) path += ".txt";
    // A failed save is not reported.
    SaveLines(path, memo);
  });
  // The memo's own menu, with its keys.
  memo->Bind(wxEVT_CONTEXT_MENU, [memo](wxContextMenuEvent&) {
    wxMenu menu;
    // Undo is offered only while the memo has something to undo.
    menu.Append(kUndo, Ui("元に戻す\tCtrl+Z"))->Enable(memo->CanUndo());
    menu.AppendSeparator();
    menu.Append(kCopy, Ui("コピー\tCtrl+C"));
    menu.Append(kCut, Ui("切り取り\tCtrl+X"));
    menu.Append(kPaste, Ui("貼り付け\tCtrl+V"));
    menu.AppendSeparator();
    menu.Append(kSelectAll, Ui("全て選択\tCtrl+A"));
    // The chosen item's id picks the edit call made on the memo.
    menu.Bind(wxEVT_MENU, [memo](wxCommandEvent& e) {
      switch (e.GetId()) {
        case kUndo:
          memo->Undo();
          break;
        case kCopy:
          memo->Copy();
          break;
        case kCut:
          memo->Cut();
          break;
        case kPaste:
          memo->Paste();
          break;
        case kSelectAll:
          memo->SelectAll();
          break;
      }
    });
    memo->PopupMenu(&menu);
  });
  memo->SetFocus();
  dlg.CentreOnScreen();
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  // OK returns the memo's text as LinesFromWx makes it; Cancel or closing gives nullopt, even
  // after a save to a file.
  return LinesFromWx(memo->GetValue());
}

bool ItemsForm(wxWindow* parent, const DialogLook& look, std::vector<ItemRow>& rows) {
  wxDialog dlg(parent, wxID_ANY, Ui("項目記入"), wxDefaultPosition, wxSize(346, 328),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX);
  auto* grid = new wxGrid(&dlg, wxID_ANY);
  // One row per item and two columns: the key and its value.
  grid->CreateGrid(static_cast<int>(rows.size()), 2);
  grid->SetColLabelValue(0, Ui("項目"));
  grid->SetColLabelValue(1, Ui("値"));
  grid->HideRowLabels();
  int keyWidth = 0;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const ItemRow& row = rows[i];
    grid->SetCellValue(i, 0, ToWx(row.key));
    grid->SetReadOnly(i, 0);
    grid->SetCellValue(i, 1, ToWx(row.value));
    if (!row.choices.empty()) {
      wxArrayString choices;
      for (const auto& c : row.choices) choices.Add(ToWx(c));
      // An item with choices gets a drop-down, and the true lets the user type a value that is not
      // among them.
      grid->SetCellEditor(i, 1, new wxGridCellChoiceEditor(choices, true));
    }
    // The keys are measured in the grid's own font.
    keyWidth = std::max(keyWidth, grid->GetTextExtent(ToWx(row.key)).x);
  }
  // The key column is the widest key plus 8, and at least 118: keys 150 wide give 158.
  grid->SetColSize(0, std::max(keyWidth + 8, 118));
  grid->SetColSize(1, 212);
  auto* ok = WideButton(&dlg, wxID_OK, "OK(&O)", 81);
  auto* cancel = WideButton(&dlg, wxID_CANCEL, "キャンセル(&C)", 83);
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  bar->Add(ok, 0, wxALL, 4);
  bar->Add(cancel, 0, wxALL, 4);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 1, wxEXPAND);
  column->Add(bar, 0, wxALIGN_CENTER_HORIZONTAL);
  dlg.SetSizer(column);
  ok->SetDefault();
  // The cursor starts on the first value, not on its read-only key.
  if (!rows.empty()) grid->SetGridCursor(0, 1);
  grid->SetFocus();
  dlg.CentreOnScreen();
  // On Cancel the rows are left untouched; on OK only their values are written back, each from its
  // own row's cell.
  if (dlg.ShowModal() != wxID_OK) return false;
  // A value still being edited counts.
  if (grid->IsCellEditControlEnabled()) grid->SaveEditControlValue();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) rows[i].value = FromWx(grid->GetCellValue(i, 1));
  return true;
}

}  // namespace raku
