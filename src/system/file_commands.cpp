// Whole-file reading and writing: 読む / 開く move a file's bytes into a
// variable, 書く / 保存 write a value's bytes as a file. Contents are bytes:
// no code or line-end conversion.
#include <fstream>

#include "core/args.h"
#include "base/encoding.h"
#include "os/ospath.h"
#include "os/platform.h"
#include "core/raku.h"
#include "base/sjis.h"
#include "system/file_commands.h"
#include "system/file_search.h"

namespace raku {

namespace {

// The variable named by slot 0 (created when absent) gets the text.
void StoreInVariable(TRakuBase& r, const std::string& name, std::string value) {
  THashNode* var = r.Words.FindAny(name, false);
  if (!var) var = r.NewVariable(name);
  if (var == r.ResultWord) {
    r.SetResult(std::move(value), "s");
    return;
  }
  if (var->Kind == KindVariable && var->Reserved) Fail(Msg::ReadOnly, {name});
  if (var->Kind != KindVariable && var->Kind != KindDictionary) Fail(Msg::CannotAssignTo, {name});
  var->Dict.reset();
  var->Kind = KindVariable;
  var->SetValue(std::move(value));
  var->Info = "s";
}

void CmdRead(TRakuBase& r, Args& a) {
  std::string path = FindFileForReading(r, a.Text(1));
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) Fail(Msg::FileReadWriteFailed, {path});
  StoreInVariable(r, a.Raw(0), std::move(bytes));
}

void CmdWrite(TRakuBase& r, Args& a) {
  std::string value = a.Text(0);
  std::string path = a.Text(1);
  if (r.CheckWriteAccess(path, "\"" + path + "\"" + Sj("へ書き込みます。"))) return;
  std::ofstream out(ToOsPath(path), std::ios::binary | std::ios::trunc);
  if (!out) Fail(Msg::FileReadWriteFailed, {path});
  out.write(value.data(), static_cast<std::streamsize>(value.size()));
  out.close();
  if (!out) Fail(Msg::FileReadWriteFailed, {path});
}

const CommandRow kCommands[] = {
    {"読む", "?に,?を", "ファイル?を全部読んで変数?に入れる", CmdRead},
    {"開く", "?に,?を", "ファイル?を全部読んで変数?に入れる", CmdRead},
    {"書く", "?を,?へ", "文字列?をファイル?へ書く", CmdWrite},
    {"保存", "?を,?へ", "文字列?をファイル?へ書く", CmdWrite},
};

}  // namespace

const Family kFileIoFamily = {"file i/o", kCommands, {}};

}  // namespace raku
