// The registry commands. One key is open at a time; values are texts,
// binary data or 32-bit integers, kept in the settings store of the user
// (os/settings_store.h), which other interpreters may use at the same time.
// Every write and deletion asks the write check with the name "*", so at the
// middle security level each one asks the user.
#include "system/registry_commands.h"

#include <memory>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "os/ospath.h"
#include "os/platform.h"
#include "os/settings_store.h"

namespace raku {

namespace {

using Kind = SettingsStore::Kind;
using KeyPath = SettingsStore::KeyPath;

// The platform's predefined roots go from 0 to 6.
constexpr std::int64_t kLastRoot = 6;
constexpr int kClassesRoot = 0;

struct RegistryState {
  std::unique_ptr<SettingsStore> store;
  bool keyOpen = false;
  int root = 0;
  KeyPath key;
  std::string keyText;  // the key path as the questions show it
};

RegistryState& State(TRakuBase& r) { return r.FamilyState<RegistryState>(); }

// Runs a store operation; a failure of the store is a script error naming it.
template <class F>
auto WithStore(TRakuBase& r, F&& f) {
  RegistryState& s = State(r);
  try {
    if (!s.store) {
      auto store = std::make_unique<SettingsStore>();
      store->Open(SettingsStore::DefaultPath());
      s.store = std::move(store);
    }
    return f(*s.store);
  } catch (const SettingsStoreError& e) {
    Fail(Msg::SettingsStoreFailed, {e.what()});
  }
}

RegistryState& OpenKey(TRakuBase& r) {
  RegistryState& s = State(r);
  if (!s.keyOpen) Fail(Msg::RegistryNotOpen);
  return s;
}

std::string JoinKey(const KeyPath& key) {
  std::string text;
  for (const std::string& name : key) {
    if (!text.empty()) text += '\\';
    text += name;
  }
  return text;
}

// The write check of every change: true when refused.
bool Refused(TRakuBase& r, const std::string& question) { return r.CheckWriteAccess("*", question); }

std::optional<SettingsStore::Value> ReadOfKind(TRakuBase& r, const std::string& name, Kind kind) {
  RegistryState& s = OpenKey(r);
  auto value = WithStore(r, [&](SettingsStore& st) { return st.ReadValue(s.root, s.key, name); });
  if (value && value->kind != kind) Fail(Msg::RegistryWrongKind, {name});
  return value;
}

void Write(TRakuBase& r, const std::string& name, Kind kind, std::string data, const std::string& shown) {
  RegistryState& s = OpenKey(r);
  if (Refused(r, Text(Msg::RegistryAskWrite, {s.keyText, name, shown}))) return;
  WithStore(r, [&](SettingsStore& st) { st.WriteValue(s.root, s.key, name, {kind, std::move(data)}); });
}

// レジストリ開く: the key is created when missing. A bad root or a failure
// leaves no key open.
void CmdOpen(TRakuBase& r, Args& a) {
  RegistryState& s = State(r);
  s.keyOpen = false;
  std::string rootText = TrimBlankStr(a.Text(0));
  std::int64_t root = StrictInteger(rootText, -1);
  if (root < 0 || root > kLastRoot) Fail(Msg::BadArguments, {Sj("レジストリ開く")});
  KeyPath key = SettingsStore::SplitKeyPath(a.Text(1));
  WithStore(r, [&](SettingsStore& st) { st.CreateKey(static_cast<int>(root), key); });
  s.root = static_cast<int>(root);
  s.key = std::move(key);
  s.keyText = JoinKey(s.key);
  s.keyOpen = true;
}

void CmdClose(TRakuBase& r, Args&) { State(r).keyOpen = false; }

void CmdRead(TRakuBase& r, Args& a) {
  auto value = ReadOfKind(r, a.Text(0), Kind::Text);
  std::string text = value ? value->data : "";
  std::string type = GuessType(text);
  r.SetResult(std::move(text), type);
}

void CmdWrite(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  std::string value = r.ResultWord->Value();
  Write(r, name, Kind::Text, value, value);
}

// The stored bytes exactly; an absent value reads as empty.
void CmdReadBinary(TRakuBase& r, Args& a) {
  auto value = ReadOfKind(r, a.Text(0), Kind::Binary);
  r.SetResult(value ? value->data : "", "s");
}

// ?つ bytes of the value; an empty value stands for one zero byte, and a
// count beyond the value is made up with zero bytes.
void CmdWriteBinary(TRakuBase& r, Args& a) {
  std::string data = a.Text(0);
  std::string name = a.Text(1);
  long double count = a.Number(2);
  OpenKey(r);
  if (!(count >= 0) || count > 0x7fffffff || count != static_cast<long double>(TruncInt(count)))
    Fail(Msg::BadArguments, {Sj("レジストリにバイナリを書く")});
  std::string shown = data;
  if (data.empty()) data.assign(1, '\0');
  data.resize(static_cast<std::size_t>(count), '\0');
  Write(r, name, Kind::Binary, std::move(data), shown);
}

void CmdReadDword(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  auto value = ReadOfKind(r, name, Kind::Dword);
  if (!value) Fail(Msg::RegistryValueMissing, {name});
  r.SetResultInt(StrictInteger(value->data, 0));
}

void CmdWriteDword(TRakuBase& r, Args& a) {
  std::string name = a.Text(1);
  std::int64_t n = a.Int(0);
  OpenKey(r);
  if (n < INT32_MIN || n > INT32_MAX) Fail(Msg::BadArguments, {Sj("レジストリにDWORDを書く")});
  Write(r, name, Kind::Dword, IntText(n), IntText(n));
}

void CmdDeleteValue(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  RegistryState& s = OpenKey(r);
  if (Refused(r, Text(Msg::RegistryAskDeleteValue, {s.keyText, name}))) return;
  if (!WithStore(r, [&](SettingsStore& st) { return st.DeleteValue(s.root, s.key, name); }))
    Fail(Msg::RegistryCannotDelete, {name});
}

void CmdDeleteKey(TRakuBase& r, Args& a) {
  std::string name = a.Text(0);
  RegistryState& s = OpenKey(r);
  if (Refused(r, Text(Msg::RegistryAskDeleteKey, {s.keyText, name}))) return;
  KeyPath sub = SettingsStore::SplitKeyPath(name);
  KeyPath full = s.key;
  full.insert(full.end(), sub.begin(), sub.end());
  // An empty name would be the open key itself.
  if (sub.empty() || !WithStore(r, [&](SettingsStore& st) { return st.DeleteKey(s.root, full); }))
    Fail(Msg::RegistryCannotDelete, {name});
}

void CmdSubKeys(TRakuBase& r, Args&) {
  RegistryState& s = OpenKey(r);
  auto names = WithStore(r, [&](SettingsStore& st) { return st.SubKeys(s.root, s.key); });
  std::string text;
  for (const std::string& n : names) {
    if (!text.empty()) text += "\r\n";
    text += TrimBlankStr(n);
  }
  r.SetResult(std::move(text), "s");
}

// ---- associations, under root 0

std::string Extension(std::string text) {
  text = TrimBlankStr(text);
  if (!text.empty() && text[0] == '.') text.erase(0, 1);
  return text;
}

void SetDefault(SettingsStore& st, const std::string& key, const std::string& value) {
  st.WriteValue(kClassesRoot, SettingsStore::SplitKeyPath(key), "", {Kind::Text, value});
}

void CmdAssociate(TRakuBase& r, Args& a) {
  std::string ext = Extension(a.Text(0));
  std::string app = TrimBlankStr(a.Text(1));
  std::string description = TrimBlankStr(a.Text(2));
  if (app.empty() || ext.empty()) return;
  if (!FileExists(app)) Fail(Msg::AssociateAppMissing, {Sj("関連付ける"), app});
  std::string dotKey = "." + ext;
  bool exists =
      WithStore(r, [&](SettingsStore& st) { return st.KeyExists(kClassesRoot, SettingsStore::SplitKeyPath(dotKey)); });
  if (Refused(r, Text(exists ? Msg::AssociateAskChange : Msg::AssociateAskNew, {ext, app}))) return;
  std::string fileKey = ext + "File";
  std::string icon = "\"" + FromOsPath(ExecutableFolder()) + "rakupo.ico\"";
  WithStore(r, [&](SettingsStore& st) {
    SetDefault(st, dotKey, fileKey);
    SetDefault(st, fileKey, description);
    SetDefault(st, fileKey + "\\DefaultIcon", icon);
    SetDefault(st, fileKey + "\\shell\\open\\command", "\"" + app + "\" \"%1\"");
  });
  // The desktop is not told: associations stay within this store.
}

void CmdRemoveAssociation(TRakuBase& r, Args& a) {
  std::string ext = Extension(a.Text(0));
  if (ext.empty()) return;
  if (Refused(r, Text(Msg::AssociateAskRemove, {ext}))) return;
  KeyPath dotKey = SettingsStore::SplitKeyPath("." + ext);
  WithStore(r, [&](SettingsStore& st) {
    if (!st.KeyExists(kClassesRoot, dotKey)) return;
    auto value = st.ReadValue(kClassesRoot, dotKey, "");
    st.DeleteKey(kClassesRoot, dotKey);
    if (value && value->kind == Kind::Text) {
      KeyPath fileKey = SettingsStore::SplitKeyPath(value->data);
      if (!fileKey.empty()) st.DeleteKey(kClassesRoot, fileKey);
    }
  });
}

const CommandRow kCommands[] = {
    {"レジストリ開く", "?の,?を", "ルートキー?のキー?を開く(無ければ作る)", CmdOpen},
    {"レジストリ閉じる", "", "開いているレジストリキーを閉じる", CmdClose},
    {"レジストリ読む", "?を", "開いているキーの文字列値?を読む", CmdRead},
    {"レジストリ書く", "?に", "それを文字列値?に書く", CmdWrite},
    {"レジストリのバイナリを読む", "?を,?つ", "バイナリ値?をそのまま読む", CmdReadBinary},
    {"レジストリにバイナリを書く", "?を,?に,?つ", "データ?をバイナリ値?に?バイト書く", CmdWriteBinary},
    {"レジストリのDWORDを読む", "?を", "DWORD値?を数値で読む", CmdReadDword},
    {"レジストリにDWORDを書く", "?を,?に", "数値?をDWORD値?に書く", CmdWriteDword},
    {"レジストリ値削除", "?を", "開いているキーの値?を削除する", CmdDeleteValue},
    {"レジストリキー削除", "?を", "開いているキーのサブキー?を下のキーごと削除する", CmdDeleteKey},
    {"レジストリサブキー取得", "", "開いているキーのサブキー名を一行に一つずつ得る", CmdSubKeys},
    {"関連付ける", "?を,?に,?として", "拡張子?をアプリ?に説明?として関連付ける", CmdAssociate},
    {"関連付けを削除", "?の", "拡張子?の関連付けを削除する", CmdRemoveAssociation},
};

const VariableRow kVariables[] = {
    {"HKEY_CLASSES_ROOT", "0", "e", false},
    {"HKEY_CURRENT_USER", "1", "e", false},
    {"HKEY_LOCAL_MACHINE", "2", "e", false},
    {"HKEY_USERS", "3", "e", false},
};

}  // namespace

const Family kRegistryFamily = {"registry", kCommands, kVariables};

}  // namespace raku
