// The commands that act on the main window as a whole: showing it, its
// state, border, icon, mouse cursor and tray icon. They change the window
// model; a window host applies it, the console host only keeps it.
#include "gui/main_window_commands.h"

#include "base/encoding.h"
#include "core/args.h"
#include "core/file_search.h"
#include "core/raku.h"
#include "gui/main_window.h"
#include "gui/picture_files.h"
#include "gui/surfaces.h"
#include "os/ospath.h"
#include "os/temp_folder.h"
#include "text/width_case_kana.h"

namespace raku {

namespace {

void CmdShow(TRakuBase& r, Args&) {
  MainWindow& w = MainWindowOf(r);
  w.visible = true;
  r.host.ShowMainWindow();
  w.Changed();
}

void CmdMaximise(TRakuBase& r, Args&) {
  MainWindow& w = MainWindowOf(r);
  w.state = WindowState::Maximised;
  w.Changed();
}

void CmdMinimise(TRakuBase& r, Args&) {
  MainWindow& w = MainWindowOf(r);
  w.state = WindowState::Normal;
  w.borderStyle = kBorderSizeable;
  w.applicationMinimised = true;
  w.Changed();
}

void CmdRestore(TRakuBase& r, Args&) {
  MainWindow& w = MainWindowOf(r);
  w.state = WindowState::Normal;
  w.cursorShown = true;
  w.topmost = false;
  w.borderStyle = kBorderSizeable;
  w.applicationMinimised = false;
  w.Changed();
}

void CmdFullScreen(TRakuBase& r, Args&) {
  MainWindow& w = MainWindowOf(r);
  w.state = WindowState::Maximised;
  w.topmost = true;
  w.borderStyle = kBorderNone;
  w.left = w.top = 0;
  // Without a border the client area is the whole window: the screen.
  w.SetClientSize(r.host.ScreenWidth(), r.host.ScreenHeight());
  w.Changed();
}

void CmdBorderStyle(TRakuBase& r, Args& a) {
  std::int64_t style = a.Int(0);
  if (style < kBorderNone || style > kBorderDialog) Fail(Msg::BadArguments, {Sj("母艦スタイル設定")});
  MainWindow& w = MainWindowOf(r);
  w.borderStyle = static_cast<int>(style);
  w.Changed();
}

void CmdIcon(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  std::string path = FindFileOrPacked(r, name);
  if (path.empty() || !FileExists(path)) {
    // No such file: the picture of an イメージ part of that name, saved as
    // an icon file for the window to load.
    Surface s = FindSurface(r, ToHalfWidth(name));
    const std::string& temp = PrivateTempFolder();
    if (s.kind != SurfaceKind::Image || temp.empty()) Fail(Msg::FileReadWriteFailed, {path.empty() ? name : path});
    // Our own file in our own folder: no write check to ask the user.
    std::string bytes;
    path = Utf8ToSjis(temp) + "hi.ico";
    if (!EncodePicture(PictureOf(s), ".ico", 100, bytes) || !WriteFileBytes(path, bytes))
      Fail(Msg::FileReadWriteFailed, {path});
  }
  if (!r.host.SetIcon(path)) Fail(Msg::FileReadWriteFailed, {path});
  MainWindow& w = MainWindowOf(r);
  w.iconPath = path;
  w.Changed();
}

void CmdCursor(TRakuBase& r, Args& a) {
  MainWindow& w = MainWindowOf(r);
  w.cursorShown = a.Int(0) != 0;
  w.Changed();
}

void CmdTrayIcon(TRakuBase& r, Args& a) {
  MainWindow& w = MainWindowOf(r);
  w.trayIcon = a.Int(0) != 0;
  w.Changed();
}

const CommandRow kCommands[] = {
    {"母艦浮上", "", "母艦を表示する", CmdShow},
    {"母艦最大化", "", "母艦を最大化する", CmdMaximise},
    {"母艦最小化", "", "母艦を最小化する", CmdMinimise},
    {"母艦元のサイズ", "", "母艦を元の大きさに戻す", CmdRestore},
    {"母艦全画面化", "", "母艦を枠なしで画面いっぱいに広げる", CmdFullScreen},
    {"母艦スタイル設定", "?に", "母艦の枠の種類を設定する(枠なし|枠固定|枠可変|ダイアログスタイル)", CmdBorderStyle},
    {"母艦アイコン", "?を", "ファイルからアプリケーションのアイコンを設定する", CmdIcon},
    {"カーソル表示", "?", "マウスカーソルを表示する(1)か隠す(0)", CmdCursor},
    {"タスクトレイへアイコン表示", "?", "タスクトレイにアイコンを出す(1)か消す(0)", CmdTrayIcon},
};

const VariableRow kVariables[] = {
    {"枠なし", "0", "母艦スタイル設定の枠の種類e", false},
    {"枠固定", "1", "母艦スタイル設定の枠の種類e", false},
    {"枠可変", "2", "母艦スタイル設定の枠の種類e", false},
    {"ダイアログスタイル", "3", "母艦スタイル設定の枠の種類e", false},
};

}  // namespace

const Family kMainWindowFamily = {"main window", kCommands, kVariables};

}  // namespace raku
