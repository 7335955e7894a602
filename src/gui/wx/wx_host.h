// The window host: the main window (母艦) shows the canvas of the window
// model, dialogs are real dialogs, and the toolkit's loop carries the
// timers and the watched descriptors. Toolkit callbacks only take note of
// what happened and queue events with the interpreter; script code runs
// only between statements.
#pragma once
#include <wx/colour.h>
#include <wx/font.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "core/host.h"

class wxEventLoopBase;
class wxGUIEventLoop;
class wxWindow;

namespace raku {

class MainFrame;
class MainWindow;
class ProgressWindow;

// What the forms of the dialogs take from the program: the text font and
// colour of the display variables and the application title.
struct DialogLook {
  wxFont font;
  wxColour colour;
  wxString title;
  int screenHeight = 0;
  int hostWidth = 0;  // the main window's width, for the row of buttons
  int inputMode = 0;  // of the text fields: ダイアログIMEの状態 (gui/wx/input_mode.h)
};

class WxHost : public Host {
 public:
  WxHost();
  ~WxHost() override;

  void Attach(TRakuBase& r) override;

  // ---- the loop
  void ProcessEvents() override;
  void WaitForActivity(std::chrono::milliseconds timeout) override;
  int WatchDescriptor(int fd, short events, EventLoop::Callback onReady) override;
  void UnwatchDescriptor(int id) override;
  bool KeepsAlive() override;
  // Something happened that a waiting program may want to see: the wait
  // in progress returns.
  void NoteActivity();

  // ---- output and dialogs
  void DisplayLines(const std::vector<std::string>& lines) override;
  void Say(const std::string& text) override;
  void Message(const std::string& text, const std::string& caption) override;
  ErrorChoice ShowErrorWindow(const std::string& log, ErrorOffer offer) override;
  DebugChoice ShowDebugWindow(const DebugView& view) override;
  int SelectButton(const std::string& question, const std::string& buttons) override;
  std::string MemoDialog(const std::string& caption, const std::string& text) override;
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
  bool EditEditorOptions(EditorOptions& options) override;
  void OpenProgress(const std::string& message, std::function<void()> stop) override;
  void SetProgress(std::int64_t done, std::int64_t total) override;
  void SetProgressMessage(const std::string& message) override;
  void CloseProgress() override;
  void ShowMainWindow() override;
  void Warning(const std::string& line) override;
  bool SetIcon(const std::string& path) override;

  // ---- OS services
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  // The desktop's printer (gui/wx/wx_printer.h) unless --printer-out chose
  // the virtual one, which has nothing to set up.
  bool PrinterSetup() override;
  FormPosition MainWindowPosition() override;
  void SetMainWindowPosition(const FormPosition& position) override;

  // ---- the parts: a control for each part (wx_parts.cpp)
  // Makes the control of a part of one kind on its parent window.
  using ControlMaker = std::function<wxWindow*(wxWindow* parent, TObjNode& part)>;
  // Each kind's maker is registered once, by the code of that kind.
  static void RegisterControlMaker(int kind, ControlMaker make);
  void RealisePart(TObjNode& part) override;
  void ReleasePart(TObjNode& part) override;
  // part_controls.cpp: the model shown in the control, and read back.
  void PartChanged(TObjNode& part) override;
  void PullPart(TObjNode& part) override;
  std::uint64_t PartHandle(TObjNode& part) override;
  // The control of a part (part 0: the main window); null when it has none.
  wxWindow* ControlOf(int number);

  // ---- for the main window
  // The user (or the desktop) asks the main window to close: the close
  // request runs between statements, with the end handler.
  void RequestClose();
  MainWindow& Model();
  TRakuBase& Interpreter() { return *r_; }

 private:
  DialogLook Look();
  wxWindow* DialogParent();

  TRakuBase* r_ = nullptr;
  MainFrame* frame_ = nullptr;
  // Active while nothing else runs the toolkit's loop, so that pending
  // events can be handled at any time.
  std::unique_ptr<wxEventLoopBase> idleLoop_;
  wxGUIEventLoop* waitLoop_ = nullptr;  // the loop of the wait in progress
  bool activity_ = false;
  std::map<int, unsigned> watches_;  // our id -> the GLib source
  int nextWatch_ = 1;
  bool closeRequested_ = false;
  std::map<int, wxWindow*> controls_;  // part number -> control
  ProgressWindow* progress_ = nullptr;
};

}  // namespace raku
