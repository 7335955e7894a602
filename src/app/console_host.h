// The host without a window: output to the terminal in UTF-8, questions from
// standard input, the error window as the error log on standard error.
#pragma once
#include <cstdio>

#include "core/host.h"

namespace raku {

class ConsoleHost : public Host {
 public:
  void DisplayLines(const std::vector<std::string>& lines) override;
  void Say(const std::string& text) override;
  void Message(const std::string& text, const std::string& caption) override;
  ErrorChoice ShowErrorWindow(const std::string& log) override;
  bool ShowDebugWindow(const std::string& report) override;
  int SelectButton(const std::string& question, const std::string& buttons) override;
  std::string MemoDialog(const std::string& caption, const std::string& text) override;
  void Warning(const std::string& line) override;

  // ---- the screen (the main window's canvas stays off screen)
  // The screen a script sees (デスクトップの幅, 母艦全画面化); --screen sets it.
  void SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }
  int ScreenWidth() override { return screenWidth_; }
  int ScreenHeight() override { return screenHeight_; }

 private:
  int screenWidth_ = 1024, screenHeight_ = 768;
  // ---- end of the screen
};

}  // namespace raku
