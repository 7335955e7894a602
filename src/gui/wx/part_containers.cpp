// The parts that hold parts: forms (windows of their own with a canvas),
// tab pages, scroll boxes; and the frames a user drags: splitters and
// track frames.
#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>

#include "base/encoding.h"
#include "core/raku.h"
#include "gui/part_events.h"
#include "gui/parts.h"
#include "gui/wx/part_controls.h"
#include "gui/wx/wx_host.h"
#include "gui/wx/wx_text.h"

namespace raku {

namespace {

// A form: a top-level window whose client area is its canvas. Closing it is
// the program's business (its close event); a new size is its change event.
class FormWindow : public wxFrame {
 public:
  FormWindow(TObjNode& part) : wxFrame(nullptr, wxID_ANY, ToWx(part.text)), number_(part.number) {
    SetBackgroundColour(*wxWHITE);
    canvas_ = MakePicturePanel(this, number_);
    BindPartInput(canvas_, number_);
    BindPartClicks(canvas_, number_);
    SetClientSize(part.width > 0 ? part.width : 400, part.height > 0 ? part.height : 300);
    Bind(wxEVT_CLOSE_WINDOW, &FormWindow::OnClose, this);
    Bind(wxEVT_SIZE, &FormWindow::OnSize, this);
  }
  wxWindow* Canvas() const { return canvas_; }

 private:
  void OnClose(wxCloseEvent& e) {
    if (e.CanVeto()) e.Veto();
    TObjNode* part = PartNumbered(number_);
    if (!part || !PartHost()) return;
    UserClose(PartHost()->Interpreter(), *part);
    PartHost()->NoteActivity();
  }
  void OnSize(wxSizeEvent& e) {
    e.Skip();
    wxSize client = GetClientSize();
    canvas_->SetSize(client);
    TObjNode* part = PartNumbered(number_);
    if (!part || client.x <= 0 || client.y <= 0) return;
    if (client.x != part->width || client.y != part->height) QueueResize(number_, client.x, client.y);
  }

  int number_;
  wxWindow* canvas_ = nullptr;
};

wxWindow* MakeForm(wxWindow*, TObjNode& part) {
  // The toolkit's own size for a window nobody sized.
  if (part.width <= 0 || part.height <= 0) {
    part.width = 400;
    part.height = 300;
  }
  return new FormWindow(part);
}

void ShowForm(wxWindow* w, TObjNode& part) {
  auto* form = static_cast<FormWindow*>(w);
  form->Canvas()->SetSize(form->GetClientSize());
  ShowPicturePanel(form->Canvas(), part);
}

wxWindow* MakeTabs(wxWindow* parent, TObjNode& part) {
  auto* book = new wxNotebook(parent, wxID_ANY);
  int n = part.number;
  book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [n, book](wxBookCtrlEvent& e) {
    e.Skip();
    TObjNode* p = PartNumbered(n);
    if (!p || p->selected == e.GetSelection()) return;
    p->selected = e.GetSelection();
    QueueChange(n);
  });
  return book;
}

void ShowTabs(wxWindow* w, TObjNode& part) {
  auto* book = static_cast<wxNotebook*>(w);
  GtkPositionType side = part.tabPosition == Sj("下")   ? GTK_POS_BOTTOM
                         : part.tabPosition == Sj("右") ? GTK_POS_RIGHT
                                                        : GTK_POS_TOP;
  if (GTK_IS_NOTEBOOK(book->GetHandle())) {
    auto* native = GTK_NOTEBOOK(book->GetHandle());
    if (gtk_notebook_get_tab_pos(native) != side) gtk_notebook_set_tab_pos(native, side);
  }
  std::size_t pages = part.items.size();
  while (book->GetPageCount() > pages) book->DeletePage(book->GetPageCount() - 1);
  for (std::size_t i = 0; i < pages; ++i) {
    wxString caption = ToWx(part.items[i]);
    if (i >= book->GetPageCount()) {
      auto* page = new wxPanel(book, wxID_ANY);
      BindPartInput(page, part.number);
      book->AddPage(page, caption);
    } else if (book->GetPageText(i) != caption) {
      book->SetPageText(i, caption);
    }
    bool enabled = i >= part.pageEnabled.size() || part.pageEnabled[i];
    book->GetPage(i)->Enable(enabled);
  }
  if (part.selected >= 0 && static_cast<std::size_t>(part.selected) < pages && book->GetSelection() != part.selected)
    book->ChangeSelection(part.selected);
}

void PullTabs(wxWindow* w, TObjNode& part) {
  int at = static_cast<wxNotebook*>(w)->GetSelection();
  if (at != wxNOT_FOUND) part.selected = at;
}

wxWindow* MakeScroll(wxWindow* parent, TObjNode& part) {
  auto* box =
      new wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxBORDER_SUNKEN);
  box->SetScrollRate(8, 8);
  BindPartClicks(box, part.number);
  return box;
}

// The scroll box's virtual size takes in every part placed on it.
void ShowScroll(wxWindow* w, TObjNode&) {
  auto* box = static_cast<wxScrolledWindow*>(w);
  wxSize need(0, 0);
  for (wxWindow* child : box->GetChildren()) {
    wxRect r = child->GetRect();
    need.x = std::max(need.x, r.GetRight() + 1);
    need.y = std::max(need.y, r.GetBottom() + 1);
  }
  box->SetVirtualSize(need);
}

// A frame the user moves with the mouse: a splitter along the edge it
// stands at, a track frame anywhere. A track frame is resized by its eight
// grips too. Each move or resize is its change event.
class DragFrame : public wxPanel {
 public:
  DragFrame(wxWindow* parent, int number, bool track)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, track ? wxBORDER_NONE : wxBORDER_RAISED),
        number_(number),
        track_(track) {
    SetCursor(wxCursor(track ? wxCURSOR_SIZING : wxCURSOR_SIZEWE));
    Bind(wxEVT_LEFT_DOWN, &DragFrame::OnDown, this);
    Bind(wxEVT_MOTION, &DragFrame::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &DragFrame::OnUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragging_ = false; });
    if (track) Bind(wxEVT_PAINT, &DragFrame::OnPaint, this);
  }

 private:
  // The edges a grip under the point moves: kLeft | kTop for the top left
  // corner and so on; 0 outside the grips.
  enum { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };
  int GripAt(wxPoint p) const {
    if (!track_) return 0;
    wxSize s = GetClientSize();
    auto band = [](int at, int size) {
      int middle = (size - 5) / 2;
      if (at >= 0 && at < 6) return 1;
      if (at >= size - 6 && at < size) return 2;
      if (at >= middle && at <= middle + 5) return 3;
      return 0;
    };
    int bx = band(p.x, s.x), by = band(p.y, s.y);
    if (!bx || !by || (bx == 3 && by == 3)) return 0;
    return (bx == 1 ? kLeft : bx == 2 ? kRight : 0) | (by == 1 ? kTop : by == 2 ? kBottom : 0);
  }
  static wxStockCursor CursorOf(int grip) {
    if (grip == (kLeft | kTop) || grip == (kRight | kBottom)) return wxCURSOR_SIZENWSE;
    if (grip == (kRight | kTop) || grip == (kLeft | kBottom)) return wxCURSOR_SIZENESW;
    if (grip == kLeft || grip == kRight) return wxCURSOR_SIZEWE;
    if (grip == kTop || grip == kBottom) return wxCURSOR_SIZENS;
    return wxCURSOR_SIZING;
  }

  void OnDown(wxMouseEvent& e) {
    e.Skip();
    grab_ = e.GetPosition();
    grip_ = GripAt(grab_);
    start_ = GetRect();
    startMouse_ = ClientToScreen(grab_);
    dragging_ = true;
    CaptureMouse();
  }
  void OnMotion(wxMouseEvent& e) {
    e.Skip();
    if (!dragging_) {
      if (track_) SetCursor(wxCursor(CursorOf(GripAt(e.GetPosition()))));
      return;
    }
    TObjNode* part = PartNumbered(number_);
    if (!part) return;
    wxRect to = GetRect();
    if (grip_) {
      wxPoint d = ClientToScreen(e.GetPosition()) - startMouse_;
      to = start_;
      if (grip_ & kLeft) to.x += d.x, to.width -= d.x;
      if (grip_ & kRight) to.width += d.x;
      if (grip_ & kTop) to.y += d.y, to.height -= d.y;
      if (grip_ & kBottom) to.height += d.y;
    } else {
      to.SetPosition(GetPosition() + e.GetPosition() - grab_);
      if (!track_) to.y = GetPosition().y;  // a splitter moves across its edge only
    }
    // The frame is never smaller than 10 by 10 when its change is told.
    if (track_) {
      to.width = std::max(to.width, 10);
      to.height = std::max(to.height, 10);
    }
    if (to == GetRect()) return;
    part->left = to.x;
    part->top = to.y;
    part->width = to.width;
    part->height = to.height;
    SetSize(to);
    Refresh();
    QueueChange(number_);
  }
  void OnUp(wxMouseEvent& e) {
    e.Skip();
    if (!dragging_) return;
    dragging_ = false;
    if (HasCapture()) ReleaseMouse();
  }
  // The eight grips at the corners and edge midpoints, and the line two
  // pixels inside the border.
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    wxSize s = GetClientSize();
    TObjNode* part = PartNumbered(number_);
    std::uint32_t c = part && part->background >= 0 ? static_cast<std::uint32_t>(part->background) : 0;
    wxColour colour(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
    dc.SetPen(wxPen(colour));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(2, 2, s.x - 4, s.y - 4);
    dc.SetBrush(wxBrush(colour));
    int mx = (s.x - 5) / 2, my = (s.y - 5) / 2;
    for (int x : {0, mx, s.x - 6})
      for (int y : {0, my, s.y - 6})
        if (x != mx || y != my) dc.DrawRectangle(x, y, 6, 6);
  }

  int number_;
  bool track_;
  bool dragging_ = false;
  int grip_ = 0;
  wxPoint grab_, startMouse_;
  wxRect start_;
};

wxWindow* MakeSplitter(wxWindow* parent, TObjNode& part) { return new DragFrame(parent, part.number, false); }

wxWindow* MakeTrack(wxWindow* parent, TObjNode& part) {
  auto* frame = new DragFrame(parent, part.number, true);
  BindPartClicks(frame, part.number);
  return frame;
}

}  // namespace

void RegisterContainerControls() {
  WxHost::RegisterControlMaker(kPartForm, MakeForm);
  RegisterPartView(kPartForm, {ShowForm, nullptr});
  WxHost::RegisterControlMaker(kPartTabs, MakeTabs);
  RegisterPartView(kPartTabs, {ShowTabs, PullTabs});
  WxHost::RegisterControlMaker(kPartScroll, MakeScroll);
  RegisterPartView(kPartScroll, {ShowScroll, nullptr});
  WxHost::RegisterControlMaker(kPartSplitter, MakeSplitter);
  WxHost::RegisterControlMaker(kPartTrack, MakeTrack);
}

}  // namespace raku
