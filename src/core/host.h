// What the language needs from the world around it. The console host and
// the window host implement this; the core never calls a toolkit itself.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "os/event_loop.h"

namespace raku {

class TRakuBase;
struct TObjNode;

enum class ErrorChoice { Continue, Debug, Quit };
// What the error window offers besides ending the program: nothing (the
// error has ended the run already), going on, or going on and debugging.
enum class ErrorOffer { EndOnly, Continue, ContinueOrDebug };

// ---- dialog requests and the debug window's view (begin) ----
// What a dialog asks, as plain data a host shows with a real dialog or
// answers from its own protocol. Texts are Shift-JIS.

enum class DebugChoice { Continue, LineStep, Stop };

// The debug window's view of the running program.
struct DebugVariable {
  std::string name, value, type;
  int level = 0;       // -1: the system's own variables
  bool part = false;   // the word of a GUI part
  bool local = false;  // from a local scope
};
struct DebugView {
  std::string file;
  int line = 0;  // 1-based
  struct Frame {
    int kind = 0;
    std::int64_t counter = 0, limit = 0;
  };
  std::vector<Frame> frames;  // bottom first
  // Every variable, part and dictionary: global words, then the locals.
  std::vector<DebugVariable> variables;
  std::string focus;    // the word the window selects (SHOW)
  std::string program;  // the text of the file the line is in, as loaded
};

enum class YesNoCancel { Yes, No, Cancel };

// どれか尋ねる (typing allowed) and リストから選択 (a choice only).
struct ListRequest {
  std::string message;
  std::vector<std::string> items;
  std::string initial;  // the edit's first text
  bool typing = false;
};

// One row of 項目記入: its key, its value and the values offered for it.
struct ItemRow {
  std::string key, value;
  std::vector<std::string> choices;
};

struct FontChoice {
  std::string name;
  bool bold = false, italic = false, underline = false;
  int size = 0;  // points; 0: not set
};

// The settings of the source text editor part (Tエディタ) a settings
// dialog shows and changes.
struct EditorOptions {
  bool wrap = false, editable = true;
  std::string font;  // the font's name (Shift-JIS)
  int size = 9;      // points
};

struct FileFilter {
  std::string description, pattern;  // e.g. "txt 形式(*.txt)", "*.txt"
};
struct FileRequest {
  std::vector<FileFilter> filters;
  std::string defaultExtension;  // the save dialog adds it to a bare name
  std::string folder;            // where the dialog starts, ending in "/"
  std::string initialName;       // the file name offered first
  bool multiple = false;         // the open dialog may return several files
};

struct FolderRequest {
  std::string start;  // the folder shown first, ending in "/"
  // The shell's folder browser (フォルダ拡張選択) rooted at `root` (empty:
  // the whole file system) instead of the plain folder dialog.
  bool browser = false;
  std::string root;
};
// ---- dialog requests and the debug window's view (end) ----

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

  // The interpreter this host serves, once it exists: a window host shows
  // its main window and reads its display variables.
  virtual void Attach(TRakuBase& r) {}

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
  // The error window with the whole error log and the choices `offer`
  // allows.
  virtual ErrorChoice ShowErrorWindow(const std::string& log, ErrorOffer offer) = 0;
  // The debug window: continue, continue to the next line end, or stop.
  virtual DebugChoice ShowDebugWindow(const DebugView& view) = 0;
  // A question with one button per line of `buttons`: the chosen line's
  // index, or -1 when the dialog was closed without a choice.
  virtual int SelectButton(const std::string& question, const std::string& buttons) = 0;
  // The memo dialog: shows `text` for editing and returns what is left in it.
  virtual std::string MemoDialog(const std::string& caption, const std::string& text) = 0;

  // The parts of the GUI (the model is gui/parts.h). A window host makes a
  // control for a new part, shows what changed in it and drops the control
  // of a destroyed one; a host without a window keeps the model alone.
  virtual void RealisePart(TObjNode& part) {}
  virtual void PartChanged(TObjNode& part) {}
  virtual void ReleasePart(TObjNode& part) {}
  // Before a read of what the user can change in a control (its text,
  // selection, check, position, items, active page), the model is brought
  // up to date from the control. A host without controls has nothing to do.
  virtual void PullPart(TObjNode& part) {}
  // The window system's id of the part's window (ハンドル); 0 without one.
  virtual std::uint64_t PartHandle(TObjNode& part) { return 0; }

  // ---- dialogs (begin) ----
  // Each shows a modal dialog and returns the answer, or nothing when the
  // user cancelled it. No script code runs while one is open. A host that
  // cannot ask anybody (a test host) keeps these defaults: every dialog is
  // cancelled, as if closed at once.
  // 尋ねる: a line of text.
  virtual std::optional<std::string> AskText(const std::string& message, const std::string& initial) {
    return std::nullopt;
  }
  // 二択: yes (true) or no; closing the dialog is no.
  virtual bool AskYesNo(const std::string& question) { return false; }
  // 三択.
  virtual YesNoCancel AskYesNoCancel(const std::string& question) { return YesNoCancel::Cancel; }
  // どれか尋ねる, リストから選択: the text chosen (or typed).
  virtual std::optional<std::string> ChooseFromList(const ListRequest& request) { return std::nullopt; }
  // ボタンで選択: the index of the button pressed.
  virtual std::optional<std::size_t> ChooseButton(const std::string& message,
                                                  const std::vector<std::string>& captions) {
    return std::nullopt;
  }
  // メモ記入: the text as edited.
  virtual std::optional<std::string> EditMemo(const std::string& text) { return std::nullopt; }
  // 項目記入: edits the values of `rows` in place; false when cancelled.
  virtual bool EditItems(std::vector<ItemRow>& rows) { return false; }
  // 色選択: a colour number (red in the low byte).
  virtual std::optional<std::uint32_t> ChooseColor() { return std::nullopt; }
  // フォント選択.
  virtual std::optional<FontChoice> ChooseFont() { return std::nullopt; }
  // 読込ファイル選択: one path, or several when the request allows it.
  virtual std::optional<std::vector<std::string>> ChooseFilesToOpen(const FileRequest& request) { return std::nullopt; }
  // 書込ファイル選択: one path (the host asks before an existing file is chosen).
  virtual std::optional<std::string> ChooseFileToSave(const FileRequest& request) { return std::nullopt; }
  // フォルダ選択, フォルダ拡張選択: a folder path.
  virtual std::optional<std::string> ChooseFolder(const FolderRequest& request) { return std::nullopt; }
  // The settings dialog of a source text editor part: true when confirmed,
  // with `options` changed.
  virtual bool EditEditorOptions(EditorOptions& options) { return false; }
  // ---- dialogs (end) ----

  // ---- the progress window (begin) ----
  // Shown, not modally, while a network transfer runs; the transfer keeps
  // the host's events handled. `stop` is what its stop button (中止) does;
  // without one the button is disabled. The host calls `stop` only inside
  // ProcessEvents or WaitForActivity, and forgets it at CloseProgress.
  virtual void OpenProgress(const std::string& message, std::function<void()> stop) {}
  // The bar: `done` of `total` bytes (`total` 0 or less: not known yet).
  virtual void SetProgress(std::int64_t done, std::int64_t total) {}
  // The message line, for a command that goes through several steps.
  virtual void SetProgressMessage(const std::string& message) {}
  virtual void CloseProgress() {}
  // ---- the progress window (end) ----

  // The main window was asked to show itself (unless the script hides it).
  virtual void ShowMainWindow() {}
  // The application's icon from a picture file (Shift-JIS path); false
  // when the file cannot be read as a picture.
  virtual bool SetIcon(const std::string& path) { return true; }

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

  // The printer set-up dialog: true when the user confirmed it. A host that
  // cannot ask keeps this default, a cancelled dialog.
  virtual bool PrinterSetup() { return false; }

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
