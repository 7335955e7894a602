#include "gui/wx/main_frame.h"

#include <cairo.h>
#include <gtk/gtk.h>
#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/taskbar.h>

#include "core/messages.h"
#include "core/textutil.h"
#include "gui/canvas.h"
#include "gui/colour.h"
#include "gui/wx/canvas_view.h"
#include "gui/wx/input_mode.h"
#include "gui/wx/part_controls.h"
#include "gui/wx/wx_host.h"
#include "gui/wx/wx_text.h"

namespace raku {

namespace {

GtkWindow* NativeWindow(wxWindow* w) { return GTK_WINDOW(w->GetHandle()); }

// The tool tip of the tray icon is the caption cut to 64 bytes.
constexpr std::size_t kTrayTipBytes = 64;

}  // namespace

// The client area: the canvas, copied as it is onto the screen.
class MainFrame::Canvas : public wxPanel {
 public:
  Canvas(MainFrame* parent, WxHost& host) : wxPanel(parent, wxID_ANY), host_(host) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &Canvas::OnPaint, this);
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // Beyond the canvas (while the window grows faster than the model
    // follows) the background colour.
    MainWindow& model = host_.Model();
    PaintCanvas(dc, &model.TheCanvas(), model.background, GetClientSize());
  }

  WxHost& host_;
};

// The icon in the desktop's tray: a left click brings the program to the
// front, a right click asks whether to end it.
class MainFrame::Tray : public wxTaskBarIcon {
 public:
  explicit Tray(MainFrame& frame) : frame_(frame) {
    Bind(wxEVT_TASKBAR_LEFT_DOWN, [this](wxTaskBarIconEvent&) { BringToFront(); });
    Bind(wxEVT_TASKBAR_RIGHT_DOWN, [this](wxTaskBarIconEvent&) {
      BringToFront();
      if (frame_.host_.AskYesNo(RawText(Msg::AskQuit))) frame_.host_.RequestClose();
    });
  }

 private:
  void BringToFront() {
    if (frame_.IsIconized()) frame_.Iconize(false);
    frame_.Raise();
  }
  MainFrame& frame_;
};

MainFrame::MainFrame(WxHost& host) : wxFrame(nullptr, wxID_ANY, wxString()), host_(host) {
  canvas_ = new Canvas(this, host);
  MainWindow& model = host.Model();
  SetBackgroundColour(*wxWHITE);
  SetClientSize(model.ClientWidth(), model.ClientHeight());
  Bind(wxEVT_SIZE, &MainFrame::OnSize, this);
  Bind(wxEVT_MOVE, &MainFrame::OnMove, this);
  Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
  icon_ = wxArtProvider::GetIcon(wxART_EXECUTABLE_FILE, wxART_FRAME_ICON);
  if (icon_.IsOk()) SetIcon(icon_);
}

MainFrame::~MainFrame() {
  if (tray_) tray_->RemoveIcon();
}

bool MainFrame::Alive() const { return IsShown() || tray_ != nullptr; }

bool MainFrame::LoadIcon(const std::string& path) {
  wxLogNull quiet;  // a file that is no picture is our error to report, not the toolkit's
  wxImage image;
  if (!image.LoadFile(PathToWx(path))) return false;
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(image));
  if (!icon.IsOk()) return false;
  icon_ = icon;
  iconPath_ = path;
  SetIcon(icon_);
  if (tray_) tray_->SetIcon(icon_, ToWx(CutBytes(host_.Model().caption, kTrayTipBytes)));
  return true;
}

void MainFrame::SetTopmost(bool on) { gtk_window_set_keep_above(NativeWindow(this), on); }

void MainFrame::ApplyBorder(int style) {
  GtkWindow* w = NativeWindow(this);
  gtk_window_set_decorated(w, style != kBorderNone);
  gtk_window_set_resizable(w, style == kBorderSizeable || style == kBorderNone);
  gtk_window_set_deletable(w, style != kBorderNone);
}

void MainFrame::ShowTray(bool on) {
  if (on == (tray_ != nullptr)) return;
  if (on) {
    // A desktop without a tray: nothing happens, and nothing is said.
    if (!wxTaskBarIcon::IsAvailable()) return;
    tray_ = std::make_unique<Tray>(*this);
    tray_->SetIcon(icon_, ToWx(CutBytes(host_.Model().caption, kTrayTipBytes)));
  } else {
    tray_->RemoveIcon();
    tray_.reset();
  }
  gtk_window_set_skip_taskbar_hint(NativeWindow(this), on);
}

void MainFrame::Apply() {
  if (applying_) return;
  applying_ = true;
  MainWindow& m = host_.Model();
  if (m.caption != applied_.caption) {
    SetTitle(ToWx(m.caption));
    applied_.caption = m.caption;
  }
  if (m.borderStyle != applied_.border) {
    ApplyBorder(m.borderStyle);
    applied_.border = m.borderStyle;
  }
  if (m.topmost != applied_.topmost) {
    SetTopmost(m.topmost);
    applied_.topmost = m.topmost;
  }
  if (m.cursorShown != applied_.cursor) {
    canvas_->SetCursor(m.cursorShown ? wxNullCursor : wxCursor(wxCURSOR_BLANK));
    EnableInputMethod(canvas_, m.cursorShown);
    applied_.cursor = m.cursorShown;
  }
  if (m.left != applied_.left || m.top != applied_.top) {
    Move(m.left, m.top);
    applied_.left = m.left;
    applied_.top = m.top;
  }
  wxSize client = GetClientSize();
  if (m.ClientWidth() != client.x || m.ClientHeight() != client.y) SetClientSize(m.ClientWidth(), m.ClientHeight());
  if (m.visible != IsShown()) Show(m.visible);
  if (m.state != applied_.state || m.applicationMinimised != applied_.minimised) {
    if (m.applicationMinimised || m.state == WindowState::Minimised) {
      Iconize(true);
    } else {
      if (IsIconized()) Iconize(false);
      Maximize(m.state == WindowState::Maximised);
    }
    applied_.state = m.state;
    applied_.minimised = m.applicationMinimised;
  }
  ShowTray(m.trayIcon);
  canvas_->Refresh(false);
  applying_ = false;
}

void MainFrame::OnSize(wxSizeEvent& e) {
  e.Skip();
  wxSize client = GetClientSize();
  if (client.x <= 0 || client.y <= 0) return;
  // The user (or the desktop) resized the window: the canvas follows,
  // keeping its picture.
  MainWindow& m = host_.Model();
  if (client.x != m.ClientWidth() || client.y != m.ClientHeight()) {
    bool was = applying_;
    applying_ = true;
    m.SetClientSize(client.x, client.y);
    applying_ = was;
    if (!was) QueueResize(0, client.x, client.y);
  }
  canvas_->Refresh(false);
}

void MainFrame::OnMove(wxMoveEvent& e) {
  e.Skip();
  if (applying_) return;
  wxPoint p = GetPosition();
  MainWindow& m = host_.Model();
  m.left = applied_.left = p.x;
  m.top = applied_.top = p.y;
}

void MainFrame::OnClose(wxCloseEvent& e) {
  // Closing is the program's decision: the close request (with the end
  // handler) runs between statements.
  if (e.CanVeto()) e.Veto();
  host_.RequestClose();
}

}  // namespace raku
