// The error window (the error log with continue, debug and end) and the
// debug window (the current line, the frames and the variables, with
// continue, line step and stop).
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/messages.h"
#include "gui/fonts.h"
#include "gui/wx/controls.h"
#include "gui/wx/wx_dialogs.h"
#include "gui/wx/wx_text.h"

namespace raku {

namespace {

// The fixed-pitch font the log and the program are shown in.
wxFont FixedFont() {
  // The ＭＳ ゴシック description at size 9, given as Shift-JIS and resolved to an installed family and
  // its point size.
  ResolvedFont f = ResolveFontDescription(Utf8ToSjis("ＭＳ ゴシック"), "9");
  return wxFont(wxFontInfo(f.points).FaceName(wxString::FromUTF8(f.family)));
}

// Ids above wxID_HIGHEST so they clash with no stock id; ShowModal returns the id of the button
// pressed.
enum { kDebugButton = wxID_HIGHEST + 1, kContinueButton, kEndButton };

// Names a frame kind for the frame list; 9 and any unlisted kind show その他.
const char* FrameKindText(int kind) {
  switch (kind) {
    case 0:
      return "もし、ならば";
    case 1:
      return "もし、違えば";
    case 2:
      return "繰り返す";
    case 3:
      return "回";
    case 4:
      return "呼ぶ";
    case 5:
      return "イベント";
    case 6:
      return "反復";
    case 7:
      return "不明";
    case 8:
      return "条件分岐";
    case 10:
      return "ここから";
    default:
      return "その他";
  }
}

// An optional minus followed by at least one digit: "-", "" and "1.5" are not whole numbers.
bool IsWholeNumber(std::string_view t) {
  if (!t.empty() && t[0] == '-') t.remove_prefix(1);
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The variables of the debug window with its filters and its sorting.
class VariableGrid {
 public:
  // Four read-only columns with whole-row selection. Clicking a column label sorts by that column,
  // and a second click on the same label reverses the order.
  VariableGrid(wxGrid* grid, const DebugView& view) : grid_(grid), view_(view) {
    grid_->CreateGrid(0, 4);
    const char* titles[] = {"名前", "値", "型/説明", "宣言レベル"};
    const int widths[] = {87, 201, 158, 64};
    for (int c = 0; c < 4; ++c) {
      grid_->SetColLabelValue(c, Ui(titles[c]));
      grid_->SetColSize(c, widths[c]);
    }
    grid_->HideRowLabels();
    grid_->EnableEditing(false);
    grid_->SetSelectionMode(wxGrid::wxGridSelectRows);
    grid_->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [this](wxGridEvent& e) {
      // A click on the corner label has no column and is ignored.
      if (e.GetCol() < 0) return;
      ascending_ = e.GetCol() == sortColumn_ ? !ascending_ : true;
      sortColumn_ = e.GetCol();
      Show();
    });
  }

  // Refills the rows: それ always; the others from the level given on
  // (empty: every level); parts and locals when ticked.
  void Fill(const wxString& levelText, bool parts, bool locals) {
    static const std::string& kSore = Sj("それ");
    // Blank level text shows every level. Text that is not a whole number keeps level −1, so only
    // variables below −1 are hidden. "2" hides levels 0 and 1, except for それ.
    long double level = -1;
    std::string t = FromWx(levelText);
    bool allLevels = TrimBlank(t).empty();
    if (!allLevels && IsWholeNumber(TrimBlank(t))) level = ToNumber(t);
    rows_.clear();
    for (const DebugVariable& v : view_.variables) {
      if (v.part && !parts) continue;
      if (v.local && !locals) continue;
      if (v.name != kSore && !allLevels && v.level < level) continue;
      rows_.push_back(&v);
    }
    Show();
  }

  // Selects the first row whose name starts with the text; none: the
  // selection stays.
  void Find(const wxString& text) {
    // The text is trimmed at both ends, and rows are matched on column 0 by a case-sensitive
    // prefix, in the grid's current order.
    wxString key = text;
    key.Trim().Trim(false);
    if (key.empty()) return;
    for (int i = 0; i < grid_->GetNumberRows(); ++i) {
      if (grid_->GetCellValue(i, 0).StartsWith(key)) {
        grid_->SelectRow(i);
        grid_->MakeCellVisible(i, 0);
        return;
      }
    }
  }

  // Each row with exactly that name is selected in turn, replacing the last, so the last match
  // ends up selected and visible.
  void SelectName(const std::string& name) {
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
      if (rows_[i]->name == name) {
        grid_->SelectRow(i);
        grid_->MakeCellVisible(i, 0);
      }
    }
  }

  // Null outside the rows, so a double click or Enter on no row opens nothing.
  const DebugVariable* RowAt(int i) const { return i >= 0 && i < static_cast<int>(rows_.size()) ? rows_[i] : nullptr; }

 private:
  static wxString Cell(const DebugVariable& v, int column) {
    switch (column) {
      case 0:
        return ToWx(v.name);
      case 1:
        return ToWx(v.value);
      case 2:
        return ToWx(v.type);
      default:
        // The level column shows the level as a decimal number.
        return wxString::Format("%d", v.level);
    }
  }

  void Show() {
    // The sort is stable over the rows in fill order. The level column compares numbers; the
    // others compare cell text, so a value "10" comes before "9". Descending is the ascending
    // order reversed, which also swaps equal rows.
    if (sortColumn_ >= 0) {
      int c = sortColumn_;
      std::stable_sort(rows_.begin(), rows_.end(), [c](const DebugVariable* a, const DebugVariable* b) {
        if (c == 3) return a->level < b->level;
        return Cell(*a, c) < Cell(*b, c);
      });
      if (!ascending_) std::reverse(rows_.begin(), rows_.end());
    }
    // The batch keeps the grid from repainting for every cell set.
    grid_->BeginBatch();
    if (grid_->GetNumberRows() > 0) grid_->DeleteRows(0, grid_->GetNumberRows());
    grid_->AppendRows(static_cast<int>(rows_.size()));
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
      for (int c = 0; c < 4; ++c) grid_->SetCellValue(i, c, Cell(*rows_[i], c));
    grid_->EndBatch();
  }

  wxGrid* grid_;
  const DebugView& view_;
  // Pointers into view_.variables; they stay valid only while that vector is unchanged.
  std::vector<const DebugVariable*> rows_;
  // −1 means unsorted: rows keep the view's order.
  int sortColumn_ = -1;
  bool ascending_ = true;
};

}  // namespace

// The buttons depend on the offer: ContinueOrDebug adds デバッグ, 続ける and 終了, EndOnly adds 終了 alone,
// and any other offer adds 続ける and 終了.
ErrorChoice ErrorWindow(wxWindow* parent, const DialogLook& look, const std::string& log, ErrorOffer offer) {
  wxDialog dlg(parent, wxID_ANY, ToWx(RawText(Msg::ErrorWindowCaption)), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX);
  auto* memo = new wxTextCtrl(&dlg, wxID_ANY, LinesToWx(log), wxDefaultPosition, wxSize(513, 121),
                              wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
  memo->SetFont(FixedFont());
  memo->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  wxButton* first = nullptr;
  auto add = [&](int id, const char* caption, int width) {
    wxButton* b = WideButton(&dlg, id, caption, width);
    // Each button ends the modal loop with its own id.
    b->Bind(wxEVT_BUTTON, [&dlg, id](wxCommandEvent&) { dlg.EndModal(id); });
    buttons->Add(b, 0, wxALL, 4);
    if (!first) first = b;
  };
  if (offer == ErrorOffer::ContinueOrDebug) add(kDebugButton, "デバッグする(&D)", 105);
  if (offer != ErrorOffer::EndOnly) add(kContinueButton, "実行を続ける(&O)", 105);
  add(kEndButton, "終了(&C)", 113);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(memo, 1, wxEXPAND);
  column->Add(buttons, 0, wxEXPAND);
  dlg.SetSizerAndFit(column);
  // Escape acts as 終了.
  dlg.SetEscapeId(kEndButton);
  // first is never null, since 終了 is always added.
  first->SetFocus();
  if (parent)
    dlg.CentreOnParent();
  else
    dlg.CentreOnScreen();
  switch (dlg.ShowModal()) {
    case kDebugButton:
      return ErrorChoice::Debug;
    case kContinueButton:
      return ErrorChoice::Continue;
    default:
      return ErrorChoice::Quit;  // 終了, or the window closed
  }
}

DebugChoice DebugWindow(wxWindow* parent, const DialogLook& look, const DebugView& view) {
  // Ids of the debug window's buttons, again above wxID_HIGHEST.
  enum { kContinue = wxID_HIGHEST + 10, kLineStep, kStop, kHelp };
  wxDialog dlg(parent, wxID_ANY, ToWx(RawText(Msg::DebugWindowCaption)), wxDefaultPosition, wxSize(530, 563),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  auto* split = new wxSplitterWindow(&dlg, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_LIVE_UPDATE);
  split->SetMinimumPaneSize(40);

  // Above: the current line in the program.
  auto* top = new wxPanel(split);
  auto* lineLabel = new wxStaticText(top, wxID_ANY, ToWx(Text(Msg::DebugCurrentLine, {std::to_string(view.line)})));
  auto* program = new wxTextCtrl(top, wxID_ANY, LinesToWx("0:\r\n" + view.program), wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL | wxVSCROLL);
  program->SetFont(FixedFont());
  auto* topColumn = new wxBoxSizer(wxVERTICAL);
  topColumn->Add(lineLabel, 0, wxALL, 3);
  topColumn->Add(program, 1, wxEXPAND);
  top->SetSizer(topColumn);

  // Below: the filters and the variables.
  auto* bottom = new wxPanel(split);
  auto* findEdit =
      new wxTextCtrl(bottom, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(107, -1), wxTE_PROCESS_ENTER);
  auto* findButton = new wxButton(bottom, wxID_ANY, Ui("実行"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  auto* systemBox = new wxCheckBox(bottom, wxID_ANY, Ui("システム変数"));
  auto* partsBox = new wxCheckBox(bottom, wxID_ANY, Ui("GUI部品"));
  auto* localBox = new wxCheckBox(bottom, wxID_ANY, Ui("ローカル変数"));
  localBox->SetValue(true);
  auto* frames = new wxChoice(bottom, wxID_ANY);
  // Frames are listed from 1 in the view's order, and the last one is selected.
  for (std::size_t i = 0; i < view.frames.size(); ++i)
    frames->Append(wxString::Format("%d:", static_cast<int>(i + 1)) + Ui(FrameKindText(view.frames[i].kind)));
  if (!view.frames.empty()) frames->SetSelection(static_cast<int>(view.frames.size()) - 1);
  // The level filter starts at 0, hiding the variables below level 0.
  auto* levelEdit = new wxTextCtrl(bottom, wxID_ANY, "0", wxDefaultPosition, wxSize(41, -1));
  auto* grid = new wxGrid(bottom, wxID_ANY);
  VariableGrid variables(grid, view);

  auto* findRow = new wxBoxSizer(wxHORIZONTAL);
  findRow->Add(new wxStaticText(bottom, wxID_ANY, Ui("変数")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
  findRow->Add(new wxStaticText(bottom, wxID_ANY, Ui("検索")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  findRow->Add(findEdit, 0, wxRIGHT, 2);
  findRow->Add(findButton, 0, wxRIGHT, 8);
  findRow->Add(systemBox, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  findRow->Add(partsBox, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  findRow->Add(localBox, 0, wxALIGN_CENTER_VERTICAL);
  auto* controlRow = new wxBoxSizer(wxHORIZONTAL);
  controlRow->Add(new wxStaticText(bottom, wxID_ANY, Ui("実行制御：")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  controlRow->Add(frames, 1, wxRIGHT, 8);
  controlRow->Add(new wxStaticText(bottom, wxID_ANY, Ui("レベル")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  controlRow->Add(levelEdit, 0, wxRIGHT, 4);
  controlRow->Add(new wxStaticText(bottom, wxID_ANY, Ui("以上を表示")), 0, wxALIGN_CENTER_VERTICAL);
  auto* bottomColumn = new wxBoxSizer(wxVERTICAL);
  bottomColumn->Add(findRow, 0, wxALL, 3);
  bottomColumn->Add(controlRow, 0, wxEXPAND | wxALL, 3);
  bottomColumn->Add(grid, 1, wxEXPAND);
  bottom->SetSizer(bottomColumn);
  // The top pane starts 153 pixels high, and neither pane can shrink below 40.
  split->SplitHorizontally(top, bottom, 153);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto add = [&](int id, const char* caption, int width) {
    wxButton* b = WideButton(&dlg, id, caption, width);
    buttons->Add(b, 0, wxALL, 8);
    return b;
  };
  wxButton* continueButton = add(kContinue, "連続実行(&O)", 115);
  add(kLineStep, "一行毎に実行(&L)", 99);
  add(kStop, "実行中断(&C)", 111);
  add(kHelp, "？", 25);
  // These three end the modal loop with their id; ？ only shows the help and leaves the window
  // open.
  for (int id : {kContinue, kLineStep, kStop})
    dlg.Bind(
        wxEVT_BUTTON, [&dlg, id](wxCommandEvent&) { dlg.EndModal(id); }, id);
  dlg.Bind(
      wxEVT_BUTTON,
      [&dlg](wxCommandEvent&) {
        MessageBox(&dlg, ToWx(RawText(Msg::DebugWindowCaption)), RawText(Msg::DebugWindowHelp));
      },
      kHelp);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(split, 1, wxEXPAND);
  column->Add(buttons, 0);
  dlg.SetSizer(column);
  // Escape stops, as the default outcome below does.
  dlg.SetEscapeId(kStop);

  // Each refill reads all three filter controls afresh, so any one of them changing gives the same
  // result.
  auto refill = [&] { variables.Fill(levelEdit->GetValue(), partsBox->GetValue(), localBox->GetValue()); };
  auto find = [&] {
    variables.Find(findEdit->GetValue());
    findEdit->SetFocus();
  };
  // Each keystroke in the level field refills the grid.
  levelEdit->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { refill(); });
  partsBox->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent&) { refill(); });
  localBox->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent&) { refill(); });
  // System variables are those below level 0: ticked, every level shows.
  systemBox->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent&) {
    // ChangeValue sends no text event, so this handler refills itself. Unticking restores 0 only
    // when the field is empty.
    if (systemBox->GetValue())
      levelEdit->ChangeValue(wxEmptyString);
    else if (levelEdit->GetValue().empty())
      levelEdit->ChangeValue("0");
    refill();
  });
  // Searches on each keystroke, on Enter and on the button, then hands focus back to the search
  // field.
  findEdit->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { find(); });
  findEdit->Bind(wxEVT_TEXT_ENTER, [&](wxCommandEvent&) { find(); });
  findButton->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { find(); });
  // A row opened shows its whole value.
  auto open = [&](int row) {
    if (const DebugVariable* v = variables.RowAt(row)) MemoForm(&dlg, look, ToWx(v->name), v->value);
  };
  grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [&](wxGridEvent& e) { open(e.GetRow()); });
  // Enter opens the cursor's row; other keys go on to the grid.
  grid->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER)
      open(grid->GetGridCursorRow());
    else
      e.Skip();
  });

  // Filled before SelectName, which searches the filled rows.
  refill();
  if (!view.focus.empty()) variables.SelectName(view.focus);
  // The current line selected: line n of the program is line n here, below
  // the line "0:".
  long start = program->XYToPosition(0, view.line);
  // XYToPosition gives −1 for a line past the end, and then nothing is selected.
  if (start >= 0) {
    long end = start + program->GetLineLength(view.line);
    program->SetSelection(start, end);
    program->ShowPosition(start);
  }
  continueButton->SetFocus();
  if (parent)
    dlg.CentreOnParent();
  else
    dlg.CentreOnScreen();
  // Stop, Escape and closing the window all stop.
  switch (dlg.ShowModal()) {
    case kContinue:
      return DebugChoice::Continue;
    case kLineStep:
      return DebugChoice::LineStep;
    default:
      return DebugChoice::Stop;
  }
}

}  // namespace raku
