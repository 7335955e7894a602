// Whole-file reading and writing: 読む / 開く move a file's bytes into a
// variable, 書く / 保存 write a value's bytes as a file, 追加保存 appends to
// one. Contents are bytes (no code or line-end conversion) unless the text
// file code is UTF-8. The file name "クリップボード" stands for the clipboard.
#include "system/file_commands.h"

#include "base/encoding.h"
#include "core/args.h"
#include "core/file_search.h"
#include "core/raku.h"
#include "os/ospath.h"
#include "system/store_text.h"
#include "system/text_file_code.h"

namespace raku {

namespace {

bool IsClipboard(const std::string& name) { return name == Sj("クリップボード"); }

// The text as it goes into a file under the current text file code.
std::string FileTextOf(TRakuBase& r, const std::string& text, const std::string& path) {
  if (CurrentTextFileCode(r) == TextFileCode::Sjis) return text;
  bool warned = false;
  return SjisToUtf8FileText(r, text, path, 1, warned);
}

void CmdRead(TRakuBase& r, Args& a) {
  std::string name = a.Text(1);
  std::string value;
  if (IsClipboard(name)) {
    value = r.host.ClipboardText();
  } else {
    std::string path = FindFileOrPacked(r, name);
    if (!ReadFileBytes(path, value)) Fail(Msg::FileReadWriteFailed, {path});
    if (CurrentTextFileCode(r) == TextFileCode::Utf8) {
      bool warned = false;
      value = Utf8FileTextToSjis(r, value, name, 1, warned);
    }
  }
  StoreText(r, VariableNameIn(a, 0), std::move(value));
}

void CmdWrite(TRakuBase& r, Args& a) {
  std::string value = a.Text(0);
  std::string path = a.Text(1);
  if (IsClipboard(path)) {
    r.host.SetClipboardText(value);
    return;
  }
  if (r.CheckWriteAccess(path, Text(Msg::AskWrite, {path}))) return;
  if (!WriteFileBytes(path, FileTextOf(r, value, path))) Fail(Msg::FileReadWriteFailed, {path});
}

void CmdAppend(TRakuBase& r, Args& a) {
  std::string value = a.Text(0);
  std::string name = a.Text(1);
  if (IsClipboard(name)) {
    r.host.SetClipboardText(r.host.ClipboardText() + value);
    return;
  }
  // Like every command that writes, it acts on the name as given (relative
  // to the working folder), never on a same-named file found elsewhere.
  const std::string& path = name;
  if (r.CheckWriteAccess(path, Text(Msg::AskAppend, {path}))) return;
  if (!FileExists(path)) Fail(Msg::FileMissing, {path});
  if (!WriteFileBytes(path, FileTextOf(r, value, name), true)) Fail(Msg::FileReadWriteFailed, {path});
}

void CmdCopyToClipboard(TRakuBase& r, Args& a) { r.host.SetClipboardText(a.Text(0)); }

void CmdClipboardText(TRakuBase& r, Args&) { r.SetResult(r.host.ClipboardText(), "s"); }

const CommandRow kCommands[] = {
    {"読む", "?に,?を", "ファイル?を全部読んで変数?に入れる", CmdRead},
    {"開く", "?に,?を", "ファイル?を全部読んで変数?に入れる", CmdRead},
    {"書く", "?を,?へ", "文字列?をファイル?へ書く", CmdWrite},
    {"保存", "?を,?へ", "文字列?をファイル?へ書く", CmdWrite},
    {"追加保存", "?を,?へ", "文字列?をファイル?の最後に追加する", CmdAppend},
    {"コピー", "?を", "文字列?をクリップボードに入れる", CmdCopyToClipboard},
    {"クリップボード取得", "", "クリップボードの文字列を得る", CmdClipboardText},
};

const VariableRow kVariables[] = {kTextFileCodeVariable};

}  // namespace

const Family kFileIoFamily = {"file i/o", kCommands, kVariables};

}  // namespace raku
