// INI setting files: one file is open at a time. Nothing is cached: every
// read reads the file again and every write reaches the disk at once, so
// another process may share the file (os/ini_file.h).
#include "system/ini_commands.h"

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "os/file_ops.h"
#include "os/ini_file.h"
#include "os/ospath.h"
#include "system/store_text.h"

namespace raku {

namespace {

// The section of the main window's position.
constexpr const char* kFormSection = "frmRaku";

// The one open file of this family, kept in the interpreter's family state; CmdOpen sets it,
// CmdClose resets it, and OpenFile refuses reads and writes while `open` is false.
struct IniState {
  bool open = false;
  std::string path;  // Shift-JIS, absolute
};

// A name that is not absolute lives in the working folder.
std::string IniPath(const std::string& name) {
  // Reads name[0] without a check, so callers must reject an empty name first, as all three do;
  // "set.ini" becomes the working folder followed by "set.ini".
  if (IsFolderSeparator(name[0])) return name;
  return CurrentFolder() + name;
}

bool IsFolder(const std::string& path) {
  FileFacts facts;
  return QueryFile(ToOsPath(path), facts) && facts.folder;
}

void CmdOpen(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  if (name.empty()) Fail(Msg::BadArguments, {Sj("INIファイル開く")});
  std::string path = IniPath(name);
  // Only a missing file (one a later write would create) asks the write check; an existing file
  // opens unasked. A refusal leaves any earlier open file in place.
  if (!FileExists(path) && r.CheckWriteAccess(path, Text(Msg::IniAskCreate, {name}))) return;
  if (IsFolder(path)) Fail(Msg::FileReadWriteFailed, {path});
  // State changes only after every check has passed, replacing the file opened before.
  IniState& s = r.FamilyState<IniState>();
  s.open = true;
  s.path = path;
}

// Resetting to a default IniState closes the file; with nothing open it changes nothing.
void CmdClose(TRakuBase& r, Args&) { r.FamilyState<IniState>() = IniState{}; }

// Fails naming the calling command; the returned path stays valid until the family state is next
// changed.
const std::string& OpenFile(TRakuBase& r, const char* command) {
  IniState& s = r.FamilyState<IniState>();
  if (!s.open) Fail(Msg::IniNotOpen, {Sj(command)});
  return s.path;
}

void CmdWrite(TRakuBase& r, Args& a) {
  // At security level 2 writing does nothing, before arguments or the open file are checked.
  if (r.EffectiveSecurityLevel() == 2) return;
  std::string value = a.Text(0);
  std::string section = a.Text(1);
  std::string key = a.Text(2);
  const std::string& path = OpenFile(r, "INIファイル書く");
  // Section and key are trimmed and must not be blank; the value is written untrimmed.
  if (TrimBlank(section).empty() || TrimBlank(key).empty()) Fail(Msg::BadArguments, {Sj("INIファイル書く")});
  if (r.CheckWriteAccess(path, Text(Msg::IniAskWrite, {path, section, key}))) return;
  if (!WriteIniValues(path, TrimBlank(section), {{TrimBlankStr(key), value}}))
    Fail(Msg::IniFailed, {path, key, section});
}

void CmdRead(TRakuBase& r, Args& a) {
  std::string variable = VariableNameIn(a, 0);
  // At level 2 the result is empty and the variable is left untouched.
  if (r.EffectiveSecurityLevel() == 2) {
    r.SetResult("", "s");
    return;
  }
  std::string section = a.Text(1);
  std::string key = a.Text(2);
  const std::string& path = OpenFile(r, "INIファイル読む");
  std::string text, value;
  if (!ReadIniText(path, text)) Fail(Msg::IniFailed, {path, key, section});
  // Its result is ignored: a missing key stores the empty string that `value` started as.
  IniLookup(text, TrimBlank(section), TrimBlank(key), value);
  StoreText(r, variable, std::move(value));
}

// ---- the main window's position

void CmdSaveFormPosition(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  if (name.empty()) return;
  std::string path = IniPath(name);
  if (r.CheckWriteAccess(path, Text(Msg::IniAskFormSave, {name}))) return;
  r.host.ProcessEvents();
  FormPosition p = r.host.MainWindowPosition();
  // Five integer keys under the frmRaku section, read back by CmdRestoreFormPosition.
  IniEntries entries = {{"state", IntText(p.state)},
                        {"top", IntText(p.top)},
                        {"left", IntText(p.left)},
                        {"height", IntText(p.height)},
                        {"width", IntText(p.width)}};
  if (!WriteIniValues(path, kFormSection, entries)) Fail(Msg::FileReadWriteFailed, {path});
}

// A value that is missing or not an integer leaves the current one.
void ReadInto(const std::string& text, const char* key, int& field) {
  std::string value;
  if (!IniLookup(text, kFormSection, key, value)) return;
  std::int64_t n = StrictInteger(value, INT64_MIN);
  if (n != INT64_MIN) field = static_cast<int>(n);
}

void CmdRestoreFormPosition(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  if (name.empty()) return;
  std::string path = IniPath(name);
  std::string text;
  if (!ReadIniText(path, text)) Fail(Msg::FileReadWriteFailed, {path});
  // Starting from the current position means any missing key keeps its current value.
  FormPosition p = r.host.MainWindowPosition();
  ReadInto(text, "top", p.top);
  ReadInto(text, "left", p.left);
  ReadInto(text, "height", p.height);
  ReadInto(text, "width", p.width);
  ReadInto(text, "state", p.state);
  // A stored state outside 0 to 2, such as 5, becomes 0.
  if (p.state < 0 || p.state > 2) p.state = 0;
  r.host.SetMainWindowPosition(p);
}

const CommandRow kCommands[] = {
    {"INIファイル開く", "?の", "INIファイル?を開く(名前だけなら作業フォルダ)", CmdOpen},
    {"INIファイル閉じる", "", "開いているINIファイルを閉じる", CmdClose},
    {"INIファイル書く", "?を,?の,?へ", "値?をセクション?のキー?へ書く", CmdWrite},
    {"INIファイル読む", "?に,?の,?を", "セクション?のキー?の値を変数?に読む", CmdRead},
    {"フォームの位置記録", "?へ", "母艦の位置と大きさをINIファイル?へ記録する", CmdSaveFormPosition},
    {"フォームの位置復元", "?から", "母艦の位置と大きさをINIファイル?から復元する", CmdRestoreFormPosition},
};

}  // namespace

const Family kIniFamily = {"ini", kCommands, {}};

}  // namespace raku
