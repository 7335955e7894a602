// The main window (母艦) as a model: its size, state and style, the text
// cursor, and its canvas. The commands change the model; a window host shows
// it, the console host keeps it off screen.
//
// Drawing is deferred: until something needs the pixels (a picture saved, a
// pixel or the text cursor asked for, many drawings piled up) the drawings
// are kept in order and the canvas and its fonts are not even made, so a
// script that only writes to the terminal never pays for loading fonts.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/canvas.h"

namespace raku {

enum class WindowState { Normal, Maximised, Minimised };

// Border styles, as the constants 枠なし, 枠固定, 枠可変, ダイアログスタイル number them.
enum BorderStyle { kBorderNone = 0, kBorderSingle = 1, kBorderSizeable = 2, kBorderDialog = 3 };

class MainWindow {
 public:
  MainWindow();
  ~MainWindow();

  // ---- what a window host applies (plain state, no pixels)
  int left = 0, top = 0;
  bool visible = false;
  WindowState state = WindowState::Normal;
  bool topmost = false;
  int borderStyle = kBorderSizeable;
  bool cursorShown = true;
  bool trayIcon = false;
  bool applicationMinimised = false;
  std::string iconPath;  // Shift-JIS; empty: the program's own icon
  // The window's caption, also the application title that the dialogs
  // carry (Shift-JIS).
  std::string caption;
  // When on, every line of 表示 (and every new part) is centred.
  bool centring = false;
  std::uint32_t background = 0xFFFFFF;

  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }
  // Centres the window on a screen of this size (at creation).
  void CentreOn(int screenWidth, int screenHeight);
  // A new client size: the canvas follows it, keeping its picture.
  void SetClientSize(int width, int height);

  // ---- the canvas and the text cursor
  // Runs a drawing on the canvas, now or (while the canvas is not made) in
  // its turn later; the drawing may move the text cursor.
  void Draw(std::function<void(MainWindow&)> drawing);
  // Clears the canvas with a colour, which becomes the background colour,
  // and puts the text cursor back at (10,10).
  void Clear(std::uint32_t colour);
  // The canvas, made (and the deferred drawings done) on first use.
  Canvas& TheCanvas();
  bool CanvasMade() const { return canvas_ != nullptr; }
  // The text cursor; asking for it does the deferred drawings first.
  int TextX();
  int TextY();
  // Inside a drawing: the cursor as it stands at that point.
  int& CursorX() { return textX_; }
  int& CursorY() { return textY_; }

  // Called after each change a window host shows (pixels or state).
  std::function<void()> onChange;
  void Changed() {
    if (onChange) onChange();
  }

 private:
  void Materialise();
  int clientWidth_ = 640, clientHeight_ = 400;
  int textX_ = 10, textY_ = 10;
  std::unique_ptr<Canvas> canvas_;
  // The canvas the deferred drawings start from.
  int startWidth_ = 640, startHeight_ = 400;
  std::uint32_t startBackground_ = 0xFFFFFF;
  std::vector<std::function<void(MainWindow&)>> deferred_;
};

}  // namespace raku

namespace raku {

class TRakuBase;
// The main window of an interpreter, centred on the host's screen when it is
// first asked for.
MainWindow& MainWindowOf(TRakuBase& r);

}  // namespace raku
