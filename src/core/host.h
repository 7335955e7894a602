// What the language needs from the world around it. The console host and
// the window host implement this; the core never calls a toolkit itself.
#pragma once
#include <string>
#include <vector>

namespace raku {

enum class ErrorChoice { Continue, Debug, Quit };

class Host {
 public:
  virtual ~Host() = default;

  // Loop services.
  // Lets the host handle pending events (window messages) during a command.
  virtual void ProcessEvents() {}
  // Called after the top level of the script stopped without closing: waits
  // for events and returns when there is nothing left to wait for.
  virtual void WaitForEvents() {}

  // Output and dialogs. All texts are Shift-JIS.
  // 表示: the lines to write, already tab-expanded and split.
  virtual void DisplayLines(const std::vector<std::string>& lines) = 0;
  // 言う: the message window.
  virtual void Say(const std::string& text) = 0;
  // A plain message box of the platform (caption may be empty).
  virtual void Message(const std::string& text, const std::string& caption) = 0;
  // The error window with the whole error log.
  virtual ErrorChoice ShowErrorWindow(const std::string& log) = 0;
  // The debug window; returns false when the user ends the program there.
  virtual bool ShowDebugWindow(const std::string& report) = 0;
  // A question with one button per line of `buttons`: the chosen line's
  // index, or -1 when the dialog was closed without a choice.
  virtual int SelectButton(const std::string& question, const std::string& buttons) = 0;
  // The memo dialog: shows `text` for editing and returns what is left in it.
  virtual std::string MemoDialog(const std::string& caption, const std::string& text) = 0;

  // The main window was asked to show itself (unless the script hides it).
  virtual void ShowMainWindow() {}

  // A warning the user must see now, not only in the error log (a file
  // converted with losses, say): one formatted line, Shift-JIS.
  virtual void Warning(const std::string& line) {}

  // OS services.
  // The clipboard's text. Without a desktop clipboard the host keeps it for
  // the life of the program.
  virtual std::string ClipboardText() { return clipboard_; }
  virtual void SetClipboardText(const std::string& text) { clipboard_ = text; }
  virtual int ScreenWidth() { return 1920; }
  virtual int ScreenHeight() { return 1080; }

 private:
  std::string clipboard_;
};

}  // namespace raku
