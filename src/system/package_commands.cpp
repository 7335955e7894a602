// Enciphered text files, combined-files containers and packed executables.
// The cipher is obfuscation with fixed keys, kept so that files written by
// earlier programs read back; it protects nothing.
#include "system/package_commands.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/cipher.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/file_search.h"
#include "core/raku.h"
#include "core/textutil.h"
#include "os/appended_data.h"
#include "os/file_mix.h"
#include "os/ospath.h"
#include "os/platform.h"
#include "os/temp_folder.h"
#include "system/store_text.h"

namespace raku {

namespace {

// 暗号化して保存: the text's length (4 bytes, little-endian) and its bytes,
// enciphered with the save key; the empty text is the empty file.
void CmdSaveEnciphered(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::string path = a.Text(1);
  if (r.CheckWriteAccess(path, Text(Msg::AskSaveEnciphered, {path}))) return;
  std::string bytes;
  if (!text.empty()) {
    if (text.size() > 0x7FFFFFFFu) Fail(Msg::CipherFailed, {Sj("暗号化して保存")});
    std::uint32_t n = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    bytes += text;
    ApplyCipher(bytes, SaveKey());
  }
  if (!WriteFileBytes(path, bytes)) Fail(Msg::FileReadWriteFailed, {path});
}

// 暗号解除して読込: a file shorter than its stored length was not written by
// 暗号化して保存 (or was cut): the read failure, never bytes from nowhere.
void CmdLoadEnciphered(TRakuBase& r, Args& a) {
  std::string path = a.Text(1);
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) Fail(Msg::FileReadWriteFailed, {path});
  std::string text;
  if (!bytes.empty()) {
    ApplyCipher(bytes, SaveKey());
    if (bytes.size() < 4) Fail(Msg::FileReadWriteFailed, {path});
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    if (n > bytes.size() - 4) Fail(Msg::FileReadWriteFailed, {path});
    text = bytes.substr(4, n);
  }
  StoreText(r, VariableNameIn(a, 0), std::move(text));
}

// One line of a file list: "path=name=flag" (fields missing: empty name,
// flag 0). A flag that is no whole number counts as 0.
TFileMixWriter::Item ItemOf(const std::string& line) {
  TFileMixWriter::Item item;
  std::size_t eq = FindAtBoundary(line, "=");
  item.osPath = ToOsPath(line.substr(0, eq));
  if (eq == std::string::npos) return item;
  std::string rest = line.substr(eq + 1);
  std::size_t eq2 = FindAtBoundary(rest, "=");
  item.name = rest.substr(0, eq2);
  if (eq2 != std::string::npos) {
    std::int64_t flag = StrictInteger(rest.substr(eq2 + 1), 0);
    item.flag = flag > 255 ? 256 : flag < 0 ? 0 : static_cast<int>(flag);
  }
  return item;
}

std::string FileNameOf(const std::string& path) { return path.substr(FolderPart(path).size()); }

void SaveContainer(const TFileMixWriter& writer, const std::string& sjisPath) {
  std::string failed;
  if (!writer.SaveToFile(ToOsPath(sjisPath), failed)) Fail(Msg::FileReadWriteFailed, {FromOsPath(failed)});
}

// ファイル合成: one file per line, "path=name=flag" or "path,name,flag"; a
// list without any "=" stores every file under its own name, plain.
void CmdCombine(TRakuBase& r, Args& a) {
  std::string list = TrimBlankStr(a.Text(0));
  std::string target = TrimBlankStr(a.Text(1));
  for (std::size_t i = 0; i < list.size(); i += CharLen(list, i))
    if (list[i] == ',') list[i] = '=';
  bool plain = FindAtBoundary(list, "=") == std::string::npos;
  std::vector<std::string> lines;
  SplitLines(list, lines);
  TFileMixWriter writer;
  for (std::string line : lines) {
    line = TrimBlankStr(line);
    if (line.empty()) continue;
    if (plain) line += "=" + FileNameOf(line) + "=0";
    writer.AddFile(ItemOf(line));
  }
  if (r.CheckWriteAccess(target, Text(Msg::AskSaveContainer, {target}))) return;
  SaveContainer(writer, target);
}

// 合成ファイル取り出す: an entry's bytes up to its first NUL.
void CmdExtract(TRakuBase& r, Args& a) {
  std::string container = a.Text(0);
  std::string name = a.Text(1);
  TFileMixReader reader;
  bool badHeader;
  if (!reader.Open(ToOsPath(container), badHeader)) {
    if (badHeader) Fail(Msg::MixHeaderBad, {container});
    Fail(Msg::FileReadWriteFailed, {container});
  }
  std::string bytes;
  if (!reader.Extract(name, bytes)) Fail(Msg::FileMissing, {name});
  std::size_t nul = bytes.find('\0');
  if (nul != std::string::npos) bytes.resize(nul);
  r.SetResult(std::move(bytes), "s");
}

// らくぽ実行ファイル作成: this interpreter's executable (its ELF image, so a
// packed program packs no older container) with a container of the script
// (as rakupo.rkp) and the listed files appended.
void CmdMakeExecutable(TRakuBase& r, Args& a) {
  std::string scriptName = a.Text(0);
  std::string files = a.Text(1);
  std::string output = a.Text(2);
  std::string script = FindFileForReading(r, scriptName);
  if (!FileExists(script)) Fail(Msg::PackScriptMissing, {scriptName});
  TFileMixWriter writer;
  writer.AddFile({ToOsPath(script), "rakupo.rkp", 1});
  std::vector<std::string> lines;
  SplitLines(files, lines);
  for (std::string line : lines) {
    line = TrimBlankStr(line);
    if (line.empty()) continue;
    if (FindAtBoundary(line, "=") != std::string::npos) {
      writer.AddFile(ItemOf(line));
    } else {
      std::string path = FindFileForReading(r, line);
      writer.AddFile({ToOsPath(path), FileNameOf(line), 1});
    }
  }
  if (r.CheckWriteAccess(output, Text(Msg::AskWrite, {output}))) return;
  std::string containerPath = NewNumberedTempFile("raku_exe_file_resource.dat");
  if (containerPath.empty()) Fail(Msg::FileReadWriteFailed, {output});
  std::string failed;
  bool saved = writer.SaveToFile(containerPath, failed);
  std::string container, runtime;
  bool read = saved && ReadFileBytes(FromOsPath(containerPath), container);
  std::remove(containerPath.c_str());
  if (!saved) Fail(Msg::FileReadWriteFailed, {FromOsPath(failed)});
  std::string self = ExecutablePath();
  std::uint64_t imageEnd = ElfImageEnd(self);
  if (!read || imageEnd == 0 || !ReadFileBytes(FromOsPath(self), runtime) || runtime.size() < imageEnd)
    Fail(Msg::FileReadWriteFailed, {output});
  runtime.resize(imageEnd);
  if (!WriteFileBytes(output, runtime + container)) Fail(Msg::FileReadWriteFailed, {output});
  chmod(ToOsPath(output).c_str(), 0755);
}

const CommandRow kCommands[] = {
    {"暗号化して保存", "?を,?へ", "文字列?を暗号化してファイル?へ保存する", CmdSaveEnciphered},
    {"暗号解除して読込", "?に,?を", "暗号化されたファイル?を読んで変数?に入れる", CmdLoadEnciphered},
    {"ファイル合成", "?を,?へ", "ファイルの一覧?を(一行に一つ)を一つのファイル?へまとめる", CmdCombine},
    {"合成ファイル取り出す", "?から,?を", "合成したファイル?からファイル?をの中身を取り出す", CmdExtract},
    {"らくぽ実行ファイル作成", "?と,?から,?へ", "プログラム?と添えるファイルの一覧?から実行ファイル?へ作る",
     CmdMakeExecutable},
    {"らくぽミニ実行ファイル作成", "?と,?から,?へ", "らくぽ実行ファイル作成と同じ(同じ実行ファイルを使う)",
     CmdMakeExecutable},
};

}  // namespace

const Family kPackageFamily = {"packages", kCommands, {}};

}  // namespace raku
