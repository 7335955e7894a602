#include "archive/archive_commands.h"

#include <string>
#include <vector>

#include "archive/archive_file.h"
#include "archive/file_selection.h"
#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/file_search.h"
#include "core/raku.h"
#include "os/ospath.h"

namespace raku {

namespace {

std::string VariableText(TRakuBase& r, const char* utf8Name) {
  THashNode* n = r.Words.FindAny(Sj(utf8Name), false);
  return n ? n->Value() : std::string();
}

// An archive name without an extension is an LHA archive.
std::string WithDefaultExtension(std::string name) {
  if (ArchiveExtension(name).empty()) name += ".lzh";
  return name;
}

// The base folder: the folder part of the longest line (the first of equally
// long ones); lines under it lose it, so they are stored relative to it.
std::string TakeBaseFolder(std::vector<std::string>& lines) {
  const std::string* longest = nullptr;
  for (const std::string& line : lines)
    if (!longest || line.size() > longest->size()) longest = &line;
  if (!longest) return "";
  std::string base = FolderPart(*longest);
  if (base.empty()) return base;
  for (std::string& line : lines)
    if (line.compare(0, base.size(), base) == 0) line.erase(0, base.size());
  return base;
}

// 圧縮: the listed files into the archive; the old archive is replaced only
// by a complete new one.
void CmdPack(TRakuBase& r, Args& a) {
  std::string list = TrimBlankStr(a.Text(0));
  std::string archive = WithDefaultExtension(TrimBlankStr(a.Text(1)));
  if (r.CheckWriteAccess(archive, Text(Msg::AskPack, {archive}))) return;
  std::vector<std::string> lines, raw;
  SplitLines(list, raw);
  for (const std::string& line : raw)
    if (std::string trimmed = TrimBlankStr(line); !trimmed.empty()) lines.push_back(trimmed);
  std::string base = TakeBaseFolder(lines);
  TArchiveFile file;
  file.SetFileName(archive, ToOsPath(archive));
  std::string optionText = VariableText(r, "圧縮オプション");
  file.Options.Parse(optionText);
  file.Options.Set("x", 1);
  file.Options.Set("jso", 1);
  try {
    FileSelection selection = SelectFiles(lines, base, file.Options);
    for (const std::string& name : selection.unconvertible) r.Caution(Text(Msg::NameNotShiftJis, {name}));
    // The selection is done: the archiver gets the list as it stands.
    TArchiverOptions packOptions = file.Options;
    packOptions.Set("r", TArchiverOptions::kNotGiven);
    packOptions.Set("p", 1);
    file.Pack(selection, base, packOptions);
  } catch (const EPlain& e) {
    FailText(Text(Msg::PackFailed, {file.CommandLine, optionText}) + e.message);
  }
}

// 解凍: everything in the archive into the folder.
void CmdUnpack(TRakuBase& r, Args& a) {
  std::string archive = WithDefaultExtension(TrimBlankStr(a.Text(0)));
  std::string destination = TrimBlankStr(a.Text(1));
  if (r.CheckWriteAccess(destination, Text(Msg::AskUnpack, {destination}))) return;
  std::string optionText = VariableText(r, "解凍オプション");
  TArchiveFile file;
  try {
    file.SetFileName(archive, ToOsPath(FindFileOrPacked(r, archive)));
    file.Options.Parse(optionText);
    file.Options.Set("jse", 1);
    file.Options.Set("jso", 1);
    file.Extract(destination);
  } catch (const EPlain& e) {
    FailText(Text(Msg::UnpackFailed, {destination, archive, optionText}) + e.message);
  }
}

// 自己解凍書庫作成: a self-extracting program needs an extractor built for
// this system, which there is not; it fails before anything is packed or
// deleted.
void CmdSelfExtracting(TRakuBase& r, Args& a) {
  std::string target = TrimBlankStr(a.Text(1));
  if (r.CheckWriteAccess(target, Text(Msg::AskSelfExtract, {target}))) return;
  Fail(Msg::SelfExtractNotSupported);
}

const CommandRow kCommands[] = {
#define RAKUPO_TABLE_FILE "archive/archive_commands.inc"
#include "core/handler_rows.inc"
};

}  // namespace

const Family kArchiveFamily = {"archives", kCommands, {}};

}  // namespace raku
