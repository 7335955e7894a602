// The main window (母艦) on screen: a frame whose client area shows the
// canvas of the window model pixel for pixel. The model is the truth; the
// frame applies what changed in it and reports back what the user did to
// the window (a new size, a new place, a request to close).
#pragma once
#include <wx/frame.h>
#include <wx/icon.h>

#include <memory>
#include <string>

#include "gui/main_window.h"

class wxTaskBarIcon;

namespace raku {

class WxHost;

class MainFrame : public wxFrame {
 public:
  explicit MainFrame(WxHost& host);
  ~MainFrame() override;

  // Applies the model's state to the window: shown, state, border, place
  // and size, topmost, caption, icon, mouse cursor, tray icon; repaints.
  void Apply();
  bool LoadIcon(const std::string& path);
  // While the error window is open the main window must not stay on top.
  void SetTopmost(bool on);
  // Whether the window is up (shown, or waiting in the tray).
  bool Alive() const;

 private:
  class Canvas;
  class Tray;
  void ApplyBorder(int style);
  void ShowTray(bool on);
  void OnSize(wxSizeEvent& e);
  void OnMove(wxMoveEvent& e);
  void OnClose(wxCloseEvent& e);

  WxHost& host_;
  Canvas* canvas_ = nullptr;
  std::unique_ptr<Tray> tray_;
  wxIcon icon_;
  std::string iconPath_;
  // The model as last applied: only what changed since is applied again.
  struct Applied {
    bool visible = false;
    WindowState state = WindowState::Normal;
    bool minimised = false;
    bool topmost = false;
    int border = kBorderSizeable;
    bool cursor = true;
    int left = -1, top = -1, width = -1, height = -1;
    std::string caption;
  } applied_;
  bool applying_ = false;
};

}  // namespace raku
