// What the language needs from the world around it. The console host and
// the window host implement this; the core never calls a toolkit itself.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "os/event_loop.h"

namespace raku {

enum class ErrorChoice { Continue, Debug, Quit };

// Where the main window stands: its state (0 normal, 1 minimised, 2
// maximised) and its place and size in the normal state.
struct FormPosition {
  int state = 0;
  int top = 0;
  int left = 0;
  int height = 480;
  int width = 640;
};

class Host {
 public:
  virtual ~Host() = default;

  // Loop services. Events of the world reach the script in two steps: a
  // watch or a window callback takes note of what happened and queues an
  // event with the interpreter; the interpreter enters it between
  // statements. Nothing here runs script code.
  //
  // Lets the host handle pending events (window messages, ready watched
  // descriptors) during a long command.
  virtual void ProcessEvents() { loop_.Wait(std::chrono::milliseconds(0)); }
  // Waits at most `timeout` for something to happen and handles it. A
  // window host runs its toolkit's loop here and watches the same
  // descriptors there.
  virtual void WaitForActivity(std::chrono::milliseconds timeout) { loop_.Wait(timeout); }
  // Watches a descriptor (a socket, a server, a child): `onReady` runs
  // inside ProcessEvents or WaitForActivity when it is ready.
  virtual int WatchDescriptor(int fd, short events, EventLoop::Callback onReady) {
    return loop_.Watch(fd, events, std::move(onReady));
  }
  virtual void UnwatchDescriptor(int id) { loop_.Unwatch(id); }
  // Whether something can still wake the program after its top level has
  // ended: a watched descriptor, or (in the window host) an open window.
  virtual bool KeepsAlive() { return loop_.HasWatches(); }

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

  // The main window's state and normal place. A host without a window keeps
  // what was set, so a saved position restores to the same values.
  virtual FormPosition MainWindowPosition() { return formPosition_; }
  virtual void SetMainWindowPosition(const FormPosition& position) { formPosition_ = position; }

 private:
  std::string clipboard_;
  FormPosition formPosition_;
  EventLoop loop_;
};

}  // namespace raku
