// The parts that show rows: grids, trees and radio groups.
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <map>
#include <vector>

#include "core/raku.h"
#include "gui/part_events.h"
#include "gui/part_grid.h"
#include "gui/part_tree.h"
#include "gui/parts.h"
#include "gui/wx/part_controls.h"
#include "gui/wx/wx_host.h"
#include "gui/wx/wx_text.h"

namespace raku {

namespace {

// ---- grid: row 0 of the model is the header row, shown as the column
// labels; the data rows follow.

int Columns(const TObjNode& grid) {
  // The widest row decides, the header row included, because rows may be ragged. No rows gives 0
  // columns.
  std::size_t n = 0;
  for (const auto& row : grid.cells) n = std::max(n, row.size());
  return static_cast<int>(n);
}

// A row or column outside the model reads as an empty string, so ragged rows show blanks.
std::string Cell(const TObjNode& grid, int row, int column) {
  if (row < 0 || row >= static_cast<int>(grid.cells.size())) return std::string();
  const auto& r = grid.cells[row];
  return column < static_cast<int>(r.size()) ? r[column] : std::string();
}

// The grid starts with no rows or columns, and ShowGrid sizes it. Control row r is model row r + 1
// throughout, because model row 0 is the header.
wxWindow* MakeGrid(wxWindow* parent, TObjNode& part) {
  auto* g = new wxGrid(parent, wxID_ANY);
  g->CreateGrid(0, 0);
  g->HideRowLabels();
  g->EnableDragColSize(true);
  int n = part.number;
  g->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [n](wxGridEvent& e) {
    e.Skip();
    if (TObjNode* p = PartNumbered(n)) {
      // `selected` is the 1-based model row, since control row 0 is model row 1. `gridColumn`
      // stays 0-based.
      p->selected = e.GetRow() + 1;
      p->gridColumn = e.GetCol();
    }
    QueueClick(n);
  });
  g->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [n](wxGridEvent& e) {
    e.Skip();
    QueueClick(n, true);
  });
  // A press on the header sorts by that column, when the script asked for
  // sorting.
  g->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [n](wxGridEvent& e) {
    TObjNode* p = PartNumbered(n);
    // When sorting, the event is not skipped, so the control's own label-click handling does not
    // run.
    if (!p || e.GetCol() < 0 || !p->headerSort) return e.Skip();
    // The control's values are pulled first, so the sort reorders the cells as shown rather than
    // older model cells.
    PartHost()->PullPart(*p);
    SortGridByColumn(*p, e.GetCol());
    PartHost()->PartChanged(*p);
  });
  g->Bind(wxEVT_GRID_CELL_CHANGED, [n, g](wxGridEvent& e) {
    e.Skip();
    TObjNode* p = PartNumbered(n);
    // Edits to rows the model lacks are dropped. A short row grows to reach the column, so editing
    // column 3 of a 2-cell row makes it 4 cells, with an empty one between.
    int row = e.GetRow() + 1, column = e.GetCol();
    if (!p || row >= static_cast<int>(p->cells.size())) return;
    auto& cells = p->cells[row];
    if (column >= static_cast<int>(cells.size())) cells.resize(column + 1);
    cells[column] = FromWx(g->GetCellValue(e.GetRow(), column));
  });
  BindPartInput(g->GetGridWindow(), n);
  return g;
}

void ShowGrid(wxWindow* w, TObjNode& part) {
  auto* g = static_cast<wxGrid*>(w);
  // The header row is not a data row. The floor at 0 keeps an empty model from asking for -1 rows.
  int rows = std::max(static_cast<int>(part.cells.size()) - 1, 0);
  int columns = Columns(part);
  // Batching suspends redrawing through the many changes below. EndBatch must be reached on every
  // path, and there is no early return.
  g->BeginBatch();
  // Rows and columns are trimmed from or added at the end. The cells are then rewritten below, so
  // this only fixes the counts.
  if (g->GetNumberRows() > rows) g->DeleteRows(rows, g->GetNumberRows() - rows);
  if (g->GetNumberRows() < rows) g->AppendRows(rows - g->GetNumberRows());
  if (g->GetNumberCols() > columns) g->DeleteCols(columns, g->GetNumberCols() - columns);
  if (g->GetNumberCols() < columns) g->AppendCols(columns - g->GetNumberCols());
  for (int c = 0; c < columns; ++c) {
    wxString label = ToWx(Cell(part, 0, c));
    // The sorted column's label gets a marker: ▼ when descending, ▲ when ascending.
    if (part.headerSort && part.sortColumn == c) label += part.sortDescending ? wxString(L" \u25BC") : L" \u25B2";
    if (g->GetColLabelValue(c) != label) g->SetColLabelValue(c, label);
    for (int row = 0; row < rows; ++row) {
      wxString v = ToWx(Cell(part, row + 1, c));
      // Only cells whose text differs are set, so unchanged cells are left alone.
      if (g->GetCellValue(row, c) != v) g->SetCellValue(row, c, v);
    }
  }
  g->EnableEditing(part.editable);
  g->SetSelectionMode(part.rowSelect ? wxGrid::wxGridSelectRows : wxGrid::wxGridSelectCells);
  // The cursor is placed only for a 1-based row inside the data rows, and only if there is a
  // column. An out-of-range column is clamped, so gridColumn 7 with 3 columns gives 2.
  if (part.selected >= 1 && part.selected <= rows && columns > 0) {
    int column = std::clamp(part.gridColumn, 0, columns - 1);
    if (g->GetGridCursorRow() != part.selected - 1 || g->GetGridCursorCol() != column)
      g->SetGridCursor(part.selected - 1, column);
  }
  g->EndBatch();
}

void PullGrid(wxWindow* w, TObjNode& part) {
  auto* g = static_cast<wxGrid*>(w);
  // An in-cell editor still open is committed first, so the text being typed is read too.
  if (g->IsCellEditControlEnabled()) g->SaveEditControlValue();
  // Only rows the model already has are taken. Control rows beyond it are not added.
  for (int row = 0; row < g->GetNumberRows() && row + 1 < static_cast<int>(part.cells.size()); ++row) {
    auto& cells = part.cells[row + 1];
    for (int c = 0; c < g->GetNumberCols(); ++c) {
      std::string v = FromWx(g->GetCellValue(row, c));
      if (c >= static_cast<int>(cells.size())) {
        // Empty cells past a model row's end are skipped, so rows are not padded with blanks. A
        // non-empty one grows the row.
        if (v.empty()) continue;
        cells.resize(c + 1);
      }
      cells[c] = v;
    }
  }
  // A cursor row below 0 means there is no cursor, and the model's selection is kept.
  if (g->GetGridCursorRow() >= 0) {
    part.selected = g->GetGridCursorRow() + 1;
    part.gridColumn = g->GetGridCursorCol();
  }
}

// ---- tree: the nodes in display order, as the model keeps them. The
// items shown are remembered by part, in the same order.

std::map<int, std::vector<wxTreeItemId>>& TreeItems() {
  // After ShowTree, the id at index i is the item shown for part.tree[i].
  static std::map<int, std::vector<wxTreeItemId>> items;
  return items;
}
// The paths of the items shown, by part.
std::map<int, std::vector<std::string>>& TreePaths() {
  // The paths kept here let ShowTree tell when the nodes changed and the items must be rebuilt.
  static std::map<int, std::vector<std::string>> paths;
  return paths;
}

// A linear search that gives -1 when the item is not one of this part's. operator[] adds an empty
// list for an unknown part number.
int IndexOf(int number, const wxTreeItemId& id) {
  auto& ids = TreeItems()[number];
  auto it = std::find(ids.begin(), ids.end(), id);
  return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

wxWindow* MakeTree(wxWindow* parent, TObjNode& part) {
  auto* t = new wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_EDIT_LABELS | wxTR_LINES_AT_ROOT);
  // The hidden root is the parent of the top-level nodes.
  t->AddRoot(wxString());
  int n = part.number;
  // Lists left by an earlier control with the same number are cleared, so its item ids never
  // match.
  TreeItems()[n].clear();
  TreePaths()[n].clear();
  t->Bind(wxEVT_TREE_SEL_CHANGED, [n](wxTreeEvent& e) {
    e.Skip();
    TObjNode* p = PartNumbered(n);
    int index = IndexOf(n, e.GetItem());
    // Only a move to a different node is queued. A selection ShowTree makes itself equals
    // `selected` and queues nothing.
    if (p && index >= 0 && index != p->selected) QueueSelect(n, index);
  });
  t->Bind(wxEVT_TREE_END_LABEL_EDIT, [n](wxTreeEvent& e) {
    e.Skip();
    TObjNode* p = PartNumbered(n);
    int index = IndexOf(n, e.GetItem());
    // Cancelled edits and parts that are not editable are ignored. `selected` is set to the edited
    // node before RenameTreeNode is called with the new label.
    if (!p || index < 0 || e.IsEditCancelled() || !p->editable) return;
    p->selected = index;
    RenameTreeNode(*p, FromWx(e.GetLabel()));
  });
  t->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [n](wxTreeEvent& e) {
    TObjNode* p = PartNumbered(n);
    // Vetoing at the start keeps the label editor from opening at all, including when the part is
    // gone.
    if (!p || !p->editable) e.Veto();
  });
  BindPartClicks(t, n);
  return t;
}

void ShowTree(wxWindow* w, TObjNode& part) {
  auto* t = static_cast<wxTreeCtrl*>(w);
  auto& ids = TreeItems()[part.number];
  auto& shown = TreePaths()[part.number];
  // The items are rebuilt only when the list of node paths differs from the one shown.
  bool same = shown.size() == part.tree.size();
  for (std::size_t i = 0; same && i < shown.size(); ++i) same = shown[i] == part.tree[i].path;
  if (!same) {
    // Rebuilt from the paths: each node hangs under the last node one
    // level up.
    t->DeleteChildren(t->GetRootItem());
    ids.clear();
    shown.clear();
    std::vector<wxTreeItemId> chain{t->GetRootItem()};
    for (const auto& node : part.tree) {
      // Depth is clamped between 0 and one below the last node. With depths 0 then 2, the chain is
      // [root, A], the 2 becomes 1, and the node hangs under A.
      std::size_t depth = std::min<std::size_t>(static_cast<std::size_t>(std::max(node.depth, 0)), chain.size() - 1);
      // The chain is cut to the ancestors at this depth, and the new item is pushed so a deeper
      // next node hangs under it.
      chain.resize(depth + 1);
      wxTreeItemId id = t->AppendItem(chain.back(), ToWx(node.text));
      chain.push_back(id);
      ids.push_back(id);
      shown.push_back(node.path);
    }
  }
  // `ids` and part.tree have matching indices here, both after a rebuild and when the paths were
  // found the same. Only items with children are expanded or collapsed.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (!t->ItemHasChildren(ids[i])) continue;
    if (part.tree[i].expanded && !t->IsExpanded(ids[i])) t->Expand(ids[i]);
    if (!part.tree[i].expanded && t->IsExpanded(ids[i])) t->Collapse(ids[i]);
  }
  // A `selected` outside the items, such as -1, clears the selection instead.
  if (part.selected >= 0 && part.selected < static_cast<int>(ids.size())) {
    if (t->GetSelection() != ids[part.selected]) t->SelectItem(ids[part.selected]);
  } else if (t->GetSelection().IsOk()) {
    t->Unselect();
  }
}

void PullTree(wxWindow* w, TObjNode& part) {
  auto* t = static_cast<wxTreeCtrl*>(w);
  auto& ids = TreeItems()[part.number];
  // Only nodes with children take their expanded state from the control.
  for (std::size_t i = 0; i < ids.size() && i < part.tree.size(); ++i)
    if (t->ItemHasChildren(ids[i])) part.tree[i].expanded = t->IsExpanded(ids[i]);
  wxTreeItemId chosen = t->GetSelection();
  // -1 when nothing is selected or the item is not one of this part's.
  part.selected = chosen.IsOk() ? IndexOf(part.number, chosen) : -1;
}

// ---- radio group: a button for each item, one under the other.

wxWindow* MakeRadio(wxWindow* parent, TObjNode&) {
  // An empty bordered panel with a vertical sizer; ShowRadio creates the buttons.
  auto* box = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME);
  box->SetSizer(new wxBoxSizer(wxVERTICAL));
  return box;
}

void ShowRadio(wxWindow* w, TObjNode& part) {
  wxWindowList& buttons = w->GetChildren();
  bool same = buttons.size() == part.items.size();
  // The buttons are rebuilt only when their count or any label differs from the items.
  for (std::size_t i = 0; same && i < part.items.size(); ++i) same = buttons[i]->GetLabel() == ToWx(part.items[i]);
  if (!same) {
    w->DestroyChildren();
    int n = part.number;
    for (std::size_t i = 0; i < part.items.size(); ++i) {
      auto* b = new wxRadioButton(w, wxID_ANY, ToWx(part.items[i]), wxDefaultPosition, wxDefaultSize,
                                  i == 0 ? wxRB_GROUP : 0);
      int index = static_cast<int>(i);
      // The handler records the button's index before queueing the click, so the click sees the
      // new selection.
      b->Bind(wxEVT_RADIOBUTTON, [n, index](wxCommandEvent&) {
        if (TObjNode* p = PartNumbered(n)) p->selected = index;
        QueueClick(n);
      });
      w->GetSizer()->Add(b, 0, wxALL, 2);
    }
    w->Layout();
  }
  // Each button is set explicitly. A `selected` of -1 or past the end leaves every button off.
  for (std::size_t i = 0; i < part.items.size(); ++i)
    static_cast<wxRadioButton*>(w->GetChildren()[i])->SetValue(static_cast<int>(i) == part.selected);
}

void PullRadio(wxWindow* w, TObjNode& part) {
  wxWindowList& buttons = w->GetChildren();
  // The last checked button wins. If none is checked, `selected` keeps its value.
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (static_cast<wxRadioButton*>(buttons[i])->GetValue()) part.selected = static_cast<int>(i);
}

}  // namespace

// Each kind gets a control maker plus the show and pull pair that copy between model and control.
void RegisterListControls() {
  WxHost::RegisterControlMaker(kPartGrid, MakeGrid);
  RegisterPartView(kPartGrid, {ShowGrid, PullGrid});
  WxHost::RegisterControlMaker(kPartTree, MakeTree);
  RegisterPartView(kPartTree, {ShowTree, PullTree});
  WxHost::RegisterControlMaker(kPartRadio, MakeRadio);
  RegisterPartView(kPartRadio, {ShowRadio, PullRadio});
}

}  // namespace raku
