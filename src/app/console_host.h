// The host without a window: output to the terminal in UTF-8, questions from
// standard input, the error window as the error log on standard error.
#pragma once
#include <signal.h>

#include <cstdio>
#include <deque>

#include "core/host.h"

namespace raku {

class ConsoleHost : public Host {
 public:
  void DisplayLines(const std::vector<std::string>& lines) override;
  void Say(const std::string& text) override;
  void Message(const std::string& text, const std::string& caption) override;
  ErrorChoice ShowErrorWindow(const std::string& log, ErrorOffer offer) override;
  DebugChoice ShowDebugWindow(const DebugView& view) override;
  int SelectButton(const std::string& question, const std::string& buttons) override;
  std::string MemoDialog(const std::string& caption, const std::string& text) override;
  void Warning(const std::string& line) override;

  // ---- dialogs (begin): console_dialogs.cpp ----
  // A prompt line on standard output, "[name] message"; the answer is a
  // line of standard input. End of input, or a line holding only ESC,
  // cancels.
  std::optional<std::string> AskText(const std::string& message, const std::string& initial) override;
  bool AskYesNo(const std::string& question) override;
  YesNoCancel AskYesNoCancel(const std::string& question) override;
  std::optional<std::string> ChooseFromList(const ListRequest& request) override;
  std::optional<std::size_t> ChooseButton(const std::string& message,
                                          const std::vector<std::string>& captions) override;
  std::optional<std::string> EditMemo(const std::string& text) override;
  bool EditItems(std::vector<ItemRow>& rows) override;
  std::optional<std::uint32_t> ChooseColor() override;
  std::optional<FontChoice> ChooseFont() override;
  std::optional<std::vector<std::string>> ChooseFilesToOpen(const FileRequest& request) override;
  std::optional<std::string> ChooseFileToSave(const FileRequest& request) override;
  std::optional<std::string> ChooseFolder(const FolderRequest& request) override;
  // ---- dialogs (end) ----
  // ---- the progress window (console_progress.cpp): a status line on
  // standard error while that is a terminal; Ctrl-C is the stop button
  // while the window has one.
  void ProcessEvents() override;
  void OpenProgress(const std::string& message, std::function<void()> stop) override;
  void SetProgress(std::int64_t done, std::int64_t total) override;
  void SetProgressMessage(const std::string& message) override;
  void CloseProgress() override;
  // The virtual printer is the only printer: nothing to choose.
  bool PrinterSetup() override { return true; }
  // No window shows it, but a file that is no picture fails as it would there.
  bool SetIcon(const std::string& path) override;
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
  // ---- the progress window
  void DrawProgressLine();
  bool progressOpen_ = false;
  bool progressOnTerminal_ = false;
  std::string progressMessage_;  // UTF-8
  int progressPercent_ = -1;     // -1: not known
  std::function<void()> progressStop_;
  struct sigaction savedInterrupt_ {};
  // ---- end of the progress window

 public:
  // ---- user actions from a file (--events): console_events.cpp
  // Reads the file (UTF-8, one action a line); false with the reason when it
  // cannot be read.
  bool LoadEvents(const std::string& osPath, std::string& why);
  void Attach(TRakuBase& r) override { interpreter_ = &r; }
  // While the program waits, each call takes the next action instead of
  // waiting, so the lines are consumed one at a time.
  void WaitForActivity(std::chrono::milliseconds timeout) override;
  bool KeepsAlive() override { return !actions_.empty() || Host::KeepsAlive(); }

 private:
  struct Action {
    int line;
    std::string text;  // Shift-JIS
  };
  void Perform(const Action& action);
  TRakuBase* interpreter_ = nullptr;
  std::deque<Action> actions_;
  // ---- end of user actions
};

}  // namespace raku
