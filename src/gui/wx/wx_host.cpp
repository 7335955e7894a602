/*
 * Joins the interpreter to the wx/GTK window toolkit. Attach makes the main frame, hooks the
 * model's change notice to the frame's Apply, and installs a printer. WaitForActivity first
 * handles pending events, then runs a nested toolkit loop until NoteActivity or a timer ends it;
 * descriptor watches and close requests call NoteActivity. Each dialog gets a DialogLook built
 * from the interpreter's text font and colour, and is parented on the main frame only while that
 * frame is shown. The destructor removes watches and the progress window before it tears down the
 * frame and the toolkit.
 */
#include "gui/wx/wx_host.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <cstdio>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/messages.h"
#include "core/raku.h"
#include "gui/colour.h"
#include "gui/display_commands.h"
#include "gui/main_window.h"
#include "gui/printer.h"
#include "gui/wx/main_frame.h"
#include "gui/wx/part_controls.h"
#include "gui/wx/progress_window.h"
#include "gui/wx/wx_dialogs.h"
#include "gui/wx/wx_printer.h"
#include "gui/wx/wx_text.h"

namespace raku {

namespace {

// A descriptor watched in the toolkit's loop. The callback only takes note
// of what happened; the host then ends the wait in progress.
struct DescriptorWatch {
  WxHost* host;
  EventLoop::Callback onReady;
};

gboolean OnDescriptorReady(gint, GIOCondition condition, gpointer data) {  // a GUnixFDSourceFunc
  // data is the DescriptorWatch that WatchDescriptor handed to g_source_set_callback.
  auto* watch = static_cast<DescriptorWatch*>(data);
  // Copies: the callback may end its own watch, which frees `watch`.
  WxHost* host = watch->host;
  EventLoop::Callback onReady = watch->onReady;
  // The GIOCondition bits reach the callback as the same event bits the watch was made with.
  onReady(static_cast<short>(condition));
  // This ends any WaitForActivity in progress, so the wait returns as soon as the descriptor is
  // ready.
  host->NoteActivity();
  // The source stays attached until UnwatchDescriptor or the destructor removes it.
  return G_SOURCE_CONTINUE;
}

// So many pending events handled in one go at most: a source that is
// always ready cannot hold a command for ever.
constexpr int kMostPendingEvents = 1000;

}  // namespace

// This loop stays the active one between waits, so toolkit calls made outside a nested Run have a
// loop to work with.
WxHost::WxHost() : idleLoop_(new wxGUIEventLoop) { wxEventLoopBase::SetActive(idleLoop_.get()); }

WxHost::~WxHost() {
  // Removing each source runs its destroy notify, which frees its DescriptorWatch, so no callback
  // can reach a host that is being torn down.
  for (const auto& [id, source] : watches_) g_source_remove(source);
  CloseProgress();
  // With a web view alive the toolkit cannot be torn down (WebKit deadlocks
  // or aborts): the process ends without it (see the browser part).
  if (WebViewLived()) {
    if (frame_) frame_->Hide();
    return;
  }
  // The part controls are released while the frame that holds them still exists.
  ReleasePartControls(controls_);
  if (frame_) {
    frame_->Hide();
    frame_->Destroy();
    frame_ = nullptr;
  }
  // The active loop is cleared only when it is still ours, so a loop set by someone else is left
  // alone.
  if (wxEventLoopBase::GetActive() == idleLoop_.get()) wxEventLoopBase::SetActive(nullptr);
  idleLoop_.reset();
  wxEntryCleanup();
}

void WxHost::Attach(TRakuBase& r) {
  // r_ must be set first, since Model() and the frame both read it.
  r_ = &r;
  MainWindow& model = MainWindowOf(r);
  frame_ = new MainFrame(*this);
  AttachPartControls(*this, frame_);
  // The hook is set before the first Apply, so later model changes reach the frame.
  model.onChange = [this] {
    if (frame_) frame_->Apply();
  };
  frame_->Apply();
  // The parent is looked up at each call, so printer dialogs follow whether the frame is currently
  // shown.
  SetPrinterDevice(r, std::make_unique<WxPrinter>([this] { return DialogParent(); }));
}

MainWindow& WxHost::Model() { return MainWindowOf(*r_); }

// ---- the loop

void WxHost::ProcessEvents() {
  // Each call handles at most kMostPendingEvents GTK events without blocking, then wx's own queued
  // events and idle handlers.
  for (int i = 0; i < kMostPendingEvents && gtk_events_pending(); ++i) gtk_main_iteration_do(false);
  if (wxTheApp) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
  }
}

void WxHost::WaitForActivity(std::chrono::milliseconds timeout) {
  // The flag is cleared before events are handled, so activity that happens while they are handled
  // also cuts the wait short.
  activity_ = false;
  ProcessEvents();
  // A zero or negative timeout only polls.
  if (activity_ || timeout.count() <= 0) return;
  // The toolkit's own loop runs until something happens or the time is up.
  wxGUIEventLoop loop;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) {
    if (loop.IsRunning()) loop.ScheduleExit();
  });
  timer.StartOnce(static_cast<int>(timeout.count()));
  wxGUIEventLoop* outer = waitLoop_;
  // Waits can nest; the outer loop is restored afterwards, so NoteActivity always ends the
  // innermost wait.
  waitLoop_ = &loop;
  loop.Run();
  waitLoop_ = outer;
  timer.Stop();
}

void WxHost::NoteActivity() {
  activity_ = true;
  // Only a loop that is running is told to exit.
  if (waitLoop_ && waitLoop_->IsRunning()) waitLoop_->ScheduleExit();
}

int WxHost::WatchDescriptor(int fd, short events, EventLoop::Callback onReady) {
  GSource* source = g_unix_fd_source_new(fd, static_cast<GIOCondition>(events));
  // A descriptor source calls its callback as a GUnixFDSourceFunc, though
  // it is stored as a GSourceFunc.
  g_source_set_callback(source, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(OnDescriptorReady)),
                        new DescriptorWatch{this, std::move(onReady)},
                        [](gpointer p) { delete static_cast<DescriptorWatch*>(p); });
  // The source is attached to the default main context, which the GTK loop runs.
  unsigned sourceId = g_source_attach(source, nullptr);
  // The context keeps its own reference, so the source lives on until it is removed.
  g_source_unref(source);
  // The ids are the host's own counter and not GLib source ids; watches_ maps one to the other.
  int id = nextWatch_++;
  watches_[id] = sourceId;
  return id;
}

void WxHost::UnwatchDescriptor(int id) {
  auto it = watches_.find(id);
  // An unknown or already removed id is ignored.
  if (it == watches_.end()) return;
  g_source_remove(it->second);
  watches_.erase(it);
}

// The host stays alive while the frame is alive or any descriptor is watched, unless a close has
// been granted.
bool WxHost::KeepsAlive() { return !closeRequested_ && ((frame_ && frame_->Alive()) || !watches_.empty()); }

void WxHost::RequestClose() {
  // This wakes any wait, so the posted event is handled promptly.
  NoteActivity();
  if (!r_) return;
  // The interpreter decides on its own turn; if CloseRequest refuses, the window stays up and the
  // host keeps running.
  r_->PostEvent([this](TRakuBase& r) {
    if (!r.CloseRequest()) return;
    closeRequested_ = true;
    if (frame_) frame_->Hide();
  });
}

// ---- output and dialogs

DialogLook WxHost::Look() {
  DialogLook look;
  ResolvedFont f = TextFontOf(*r_);
  look.font = wxFont(wxFontInfo(f.points)
                         .FaceName(wxString::FromUTF8(f.family))
                         .Bold(f.bold)
                         .Italic(f.italic)
                         .Underlined(f.underline));
  Channels c = ToChannels(TextColourOf(*r_));
  look.colour = wxColour(c.red, c.green, c.blue);
  look.title = ToWx(Model().caption);
  look.screenHeight = ScreenHeight();
  look.hostWidth = Model().ClientWidth();
  THashNode* mode = r_->Words.FindAny(Sj("ダイアログIMEの状態"), false);
  long double inputMode = mode ? ToNumber(mode->Value()) : 0;
  // Only 1 to 4 name a mode; anything else is closed.
  look.inputMode = inputMode >= 1 && inputMode < 5 ? static_cast<int>(inputMode) : 0;
  return look;
}

// When the frame is hidden the dialogs get no parent and stand as top-level windows.
wxWindow* WxHost::DialogParent() { return frame_ && frame_->IsShown() ? frame_ : nullptr; }

void WxHost::DisplayLines(const std::vector<std::string>&) {
  // The lines are drawn on the canvas, which the window shows.
}

void WxHost::Say(const std::string& text) { SayForm(DialogParent(), Look(), text); }

void WxHost::Message(const std::string& text, const std::string& caption) {
  // An empty caption falls back to the main window's caption.
  MessageBox(DialogParent(), caption.empty() ? ToWx(Model().caption) : ToWx(caption), text);
}

ErrorChoice WxHost::ShowErrorWindow(const std::string& log, ErrorOffer offer) {
  // The log goes to standard error too, for whoever started the program
  // from a terminal.
  std::string utf8 = SjisToUtf8(log);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
  MainWindow& m = Model();
  // A topmost frame could cover the error window, so topmost is switched off while the error
  // window is open and restored afterwards.
  if (m.topmost && frame_) frame_->SetTopmost(false);
  ErrorChoice choice = ErrorWindow(DialogParent(), Look(), log, offer);
  if (m.topmost && frame_) frame_->SetTopmost(true);
  return choice;
}

DebugChoice WxHost::ShowDebugWindow(const DebugView& view) { return DebugWindow(DialogParent(), Look(), view); }

int WxHost::SelectButton(const std::string& question, const std::string& buttons) {
  std::vector<std::string> captions;
  SplitLines(buttons, captions);
  std::optional<std::size_t> chosen = ButtonForm(DialogParent(), Look(), question, captions);
  // -1 means the form was cancelled.
  return chosen ? static_cast<int>(*chosen) : -1;
}

std::string WxHost::MemoDialog(const std::string& caption, const std::string& text) {
  std::optional<std::string> edited = MemoForm(DialogParent(), Look(), ToWx(caption), text);
  // A cancelled memo returns the text unchanged.
  return edited ? *edited : text;
}

std::optional<std::string> WxHost::AskText(const std::string& message, const std::string& initial) {
  return InputForm(DialogParent(), Look(), message, initial);
}

bool WxHost::AskYesNo(const std::string& question) { return YesNoBox(DialogParent(), ToWx(Model().caption), question); }

YesNoCancel WxHost::AskYesNoCancel(const std::string& question) {
  return YesNoCancelBox(DialogParent(), ToWx(Model().caption), question);
}

std::optional<std::string> WxHost::ChooseFromList(const ListRequest& request) {
  return ListForm(DialogParent(), Look(), request);
}

std::optional<std::size_t> WxHost::ChooseButton(const std::string& message, const std::vector<std::string>& captions) {
  return ButtonForm(DialogParent(), Look(), message, captions);
}

std::optional<std::string> WxHost::EditMemo(const std::string& text) {
  return MemoForm(DialogParent(), Look(), ToWx(Model().caption), text);
}

bool WxHost::EditItems(std::vector<ItemRow>& rows) { return ItemsForm(DialogParent(), Look(), rows); }

std::optional<std::uint32_t> WxHost::ChooseColor() { return ColourDialog(DialogParent()); }

std::optional<FontChoice> WxHost::ChooseFont() { return FontDialog(DialogParent()); }

std::optional<std::vector<std::string>> WxHost::ChooseFilesToOpen(const FileRequest& request) {
  return OpenFileDialog(DialogParent(), request);
}

std::optional<std::string> WxHost::ChooseFileToSave(const FileRequest& request) {
  return SaveFileDialog(DialogParent(), request);
}

std::optional<std::string> WxHost::ChooseFolder(const FolderRequest& request) {
  return FolderDialog(DialogParent(), ToWx(Model().caption), request);
}

void WxHost::OpenProgress(const std::string& message, std::function<void()> stop) {
  // Only one progress window exists at a time; opening a new one closes the old.
  CloseProgress();
  progress_ = new ProgressWindow(DialogParent(), message, std::move(stop));
  progress_->Show();
  // Pending events are handled here so the window appears before the transfer starts.
  ProcessEvents();
}

void WxHost::SetProgress(std::int64_t done, std::int64_t total) {
  if (progress_) progress_->SetProgress(done, total);
}

void WxHost::SetProgressMessage(const std::string& message) {
  if (progress_) progress_->SetMessage(message);
}

void WxHost::CloseProgress() {
  if (!progress_) return;
  progress_->Hide();
  progress_->Destroy();
  // After the pointer is cleared, SetProgress and SetProgressMessage do nothing until the next
  // OpenProgress.
  progress_ = nullptr;
}

void WxHost::ShowMainWindow() {
  // The model is marked visible first, because Apply shows the frame from the model's state.
  Model().visible = true;
  if (frame_) frame_->Apply();
  ProcessEvents();
}

void WxHost::Warning(const std::string& line) {
  std::string utf8 = SjisToUtf8(line);
  std::fprintf(stderr, "%s\n", utf8.c_str());
}

bool WxHost::SetIcon(const std::string& path) { return frame_ && frame_->LoadIcon(path); }

// ---- OS services

std::string WxHost::ClipboardText() {
  std::string text;
  if (wxTheClipboard->Open()) {
    wxTextDataObject data;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data))
      text = LinesFromWx(data.GetText());
    wxTheClipboard->Close();
  }
  return text;
}

void WxHost::SetClipboardText(const std::string& text) {
  if (!wxTheClipboard->Open()) return;
  wxTheClipboard->SetData(new wxTextDataObject(LinesToWx(text)));
  // Kept after the program ends where the desktop has a clipboard keeper.
  wxTheClipboard->Flush();
  wxTheClipboard->Close();
}

bool WxHost::PrinterSetup() {
  auto* desktop = dynamic_cast<WxPrinter*>(&PrinterOf(*r_));
  // A printer device other than the desktop one counts as set up without showing a dialog.
  return desktop ? desktop->Setup() : true;
}

// A default-constructed wxDisplay is the primary display.
int WxHost::ScreenWidth() { return wxDisplay().GetGeometry().width; }

int WxHost::ScreenHeight() { return wxDisplay().GetGeometry().height; }

FormPosition WxHost::MainWindowPosition() {
  FormPosition p;
  if (!frame_) return p;
  // 1 means minimised, 2 maximised and 0 normal.
  p.state = frame_->IsIconized() ? 1 : frame_->IsMaximized() ? 2 : 0;
  wxRect r = frame_->GetRect();
  p.left = r.x;
  p.top = r.y;
  p.width = r.width;
  p.height = r.height;
  return p;
}

void WxHost::SetMainWindowPosition(const FormPosition& p) {
  if (!frame_) return;
  // The frame moves first; the model then takes the position and state, and Changed notifies its
  // listeners.
  frame_->SetSize(p.left, p.top, p.width, p.height);
  MainWindow& m = Model();
  m.left = p.left;
  m.top = p.top;
  m.state = p.state == 2 ? WindowState::Maximised : p.state == 1 ? WindowState::Minimised : WindowState::Normal;
  m.Changed();
}

}  // namespace raku
