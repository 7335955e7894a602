// Managing files and folders: copying, deleting (to the trash or for good),
// renaming, moving, links standing in for shortcuts, the working folder,
// making and deleting folders, and file attributes.
//
// Everything here that writes, deletes, renames, moves or changes an entry
// asks the write check first with the canonical path of what it changes, and
// acts on the name as given, relative to the working folder: only the
// commands that read (the source of ファイルコピー, the target of a
// shortcut, ファイル属性取得) look a file up with the file search. Failures
// of the operations themselves pass silently, except where a message says
// otherwise (ファイル名変更, 作業フォルダ変更).
#include "system/folder_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/file_search.h"
#include "core/raku.h"
#include "os/file_ops.h"
#include "os/ospath.h"
#include "os/trash.h"

namespace raku {

namespace {

std::string TrimmedText(Args& a, std::size_t i) { return TrimBlankStr(a.Text(i)); }

// The folder that holds an entry, canonical and ending in "/".
std::string HoldingFolder(const std::string& sjisPath) {
  std::string p = SlashSeparated(sjisPath);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::string canonical = CanonicalPath(FolderPart(p));
  if (canonical.empty() || canonical.back() != '/') canonical += '/';
  return canonical;
}

// The write check for a change to the entry `sjisPath` itself (deleting,
// renaming, moving it, making a link there): a symbolic link is changed where
// it lies, so its folder is judged, not what it points to.
bool EntryRefused(TRakuBase& r, const std::string& sjisPath, const std::string& question) {
  FileFacts facts;
  if (QueryFile(ToOsPath(sjisPath), facts, false) && facts.link)
    return r.CheckWriteAccess(HoldingFolder(sjisPath), question);
  return r.CheckWriteAccess(CanonicalPath(sjisPath), question);
}

// Both ends of a rename or move: the second is asked about only when it lies
// in another folder than the first.
bool BothRefused(TRakuBase& r, const std::string& from, const std::string& to, const std::string& question) {
  if (EntryRefused(r, from, question)) return true;
  if (HoldingFolder(to) == HoldingFolder(from)) return false;
  return r.CheckWriteAccess(CanonicalPath(to), question);
}

// Where an entry goes when the destination is a folder: an existing folder,
// or a name ending in a separator (the caller makes that folder when it is
// missing), takes the entry under its own name.
std::string TargetInFolder(const std::string& from, const std::string& to) {
  FileFacts facts;
  bool separator = EndsWithSeparator(to);
  if (!separator && !(QueryFile(ToOsPath(to), facts) && facts.folder)) return to;
  return (separator ? to : to + "/") + LastName(from);
}

// "." and ".." (the working folder and the one above it) and the root are
// never deleted or moved as a whole.
bool NamesWholeFolder(const std::string& name) {
  std::string last = LastName(name);
  return last.empty() || last == "." || last == ".." || CanonicalPath(name) == "/";
}

// Copying, deleting, moving, changing attributes and making links fail in
// silence, as scripts expect of them; under 間違い警告 a failure is reported
// with the system's reason. Call it right after the failing step (errno).
bool Reported(TRakuBase& r, bool ok, const char* command, const std::string& name) {
  if (!ok && r.MistakeWarnings()) {
    int e = errno;
    r.Caution(Text(Msg::FileCommandFailed, {Sj(command), name, FromOsPath(std::strerror(e))}));
  }
  return ok;
}

// ファイルコピー: a file or a folder tree; an existing file at the target is
// overwritten.
void CmdCopy(TRakuBase& r, Args& a) {
  std::string from = FindFileOrPacked(r, TrimmedText(a, 0));
  std::string to = TrimmedText(a, 1);
  FileFacts source;
  if (from.empty() || to.empty()) return;
  if (!Reported(r, QueryFile(ToOsPath(from), source, false), "ファイルコピー", from)) return;
  std::string target = TargetInFolder(from, to);
  if (r.CheckWriteAccess(CanonicalPath(target), Text(Msg::AskCopy, {to}))) return;
  if (target != to && EndsWithSeparator(to)) MakeFolders(ToOsPath(to));
  Reported(r, CopyEntry(ToOsPath(from), ToOsPath(target), true), "ファイルコピー", from);
}

// ファイル削除: into the trash.
void CmdTrash(TRakuBase& r, Args& a) {
  std::string name = TrimmedText(a, 0);
  if (NamesWholeFolder(name)) return;
  if (EntryRefused(r, name, Text(Msg::AskTrash, {name}))) return;
  Reported(r, MoveToTrash(ToOsPath(EntryCanonicalPath(name))), "ファイル削除", name);
}

// ファイル完全削除: a file or a link, for good (a folder is left alone).
void CmdDelete(TRakuBase& r, Args& a) {
  std::string name = TrimmedText(a, 0);
  if (name.empty()) return;
  if (EntryRefused(r, name, Text(Msg::AskDelete, {name}))) return;
  Reported(r, DeleteFileEntry(ToOsPath(name)), "ファイル完全削除", name);
}

// ファイル名変更: fails when the new name is taken.
void CmdRename(TRakuBase& r, Args& a) {
  std::string from = TrimmedText(a, 0);
  std::string to = TrimmedText(a, 1);
  if (BothRefused(r, from, to, Text(Msg::AskRename, {from, to}))) return;
  if (from.empty() || to.empty() || !RenameNoReplace(ToOsPath(from), ToOsPath(to))) Fail(Msg::RenameFailed, {from});
}

// ファイル移動: into an existing folder, or to a new name; never over an
// existing entry.
void CmdMove(TRakuBase& r, Args& a) {
  std::string from = TrimmedText(a, 0);
  std::string to = TrimmedText(a, 1);
  FileFacts source;
  if (NamesWholeFolder(from) || to.empty()) return;
  if (!Reported(r, QueryFile(ToOsPath(from), source, false), "ファイル移動", from)) return;
  std::string target = TargetInFolder(from, to);
  if (BothRefused(r, from, target, Text(Msg::AskMove, {from, to}))) return;
  if (target != to && EndsWithSeparator(to)) MakeFolders(ToOsPath(to));
  Reported(r, MoveNoReplace(ToOsPath(from), ToOsPath(target)), "ファイル移動", from);
}

// ショートカット作成: a symbolic link to the absolute path of the target.
// The link is named exactly as given (a name ending in a separator gets the
// target's name): Linux links need no ".lnk", and none is added.
void CmdShortcut(TRakuBase& r, Args& a) {
  std::string target = FindFileForReading(r, TrimmedText(a, 0));
  std::string link = TrimmedText(a, 1);
  if (target.empty() || link.empty()) return;
  if (EndsWithSeparator(link)) link += LastName(target);
  if (EntryRefused(r, link, Text(Msg::AskShortcut, {link}))) return;
  Reported(r, MakeSymbolicLink(ToOsPath(LexicalAbsolutePath(target)), ToOsPath(link)), "ショートカット作成", link);
}

void ChangeWorkFolder(const std::string& folder, const char* commandName) {
  if (chdir(ToOsPath(folder).c_str()) == 0) return;
  int e = errno;
  Fail(Msg::WorkFolderFailed, {Sj(commandName), FromOsPath(std::strerror(e))});
}

void CmdChangeWorkFolder(TRakuBase& r, Args& a) { ChangeWorkFolder(TrimmedText(a, 0), "作業フォルダ変更"); }
void CmdChangeWorkDirectory(TRakuBase& r, Args& a) { ChangeWorkFolder(TrimmedText(a, 0), "作業ディレクトリ変更"); }

// 作業フォルダ: the working folder when the argument is left out, else a change.
void CmdWorkFolder(TRakuBase& r, Args& a) {
  if (a.Omitted()) {
    r.SetResult(CurrentFolder(), "s");
    return;
  }
  ChangeWorkFolder(TrimmedText(a, 0), "作業フォルダ");
}

// 作業ディレクトリ takes no argument: it gives the working folder.
void CmdWorkDirectory(TRakuBase& r, Args& a) { r.SetResult(CurrentFolder(), "s"); }

// フォルダ作成: with every missing folder above it.
void CmdMakeFolder(TRakuBase& r, Args& a) {
  std::string name = TrimmedText(a, 0);
  if (name.empty()) FailText(Text(Msg::BadArguments, {Sj("フォルダ作成")}) + RawText(Msg::NeedArgument));
  if (r.CheckWriteAccess(CanonicalPath(name), Text(Msg::AskMakeFolder, {name}))) return;
  MakeFolders(ToOsPath(name));
}

// フォルダ削除: the folder and everything in it.
void CmdRemoveFolder(TRakuBase& r, Args& a) {
  std::string name = TrimmedText(a, 0);
  if (NamesWholeFolder(name)) return;
  if (EntryRefused(r, name, Text(Msg::AskRemoveFolder, {name}))) return;
  Reported(r, RemoveFolderTree(ToOsPath(name)), "フォルダ削除", name);
}

constexpr std::int64_t kReadOnly = 1, kHidden = 2, kFolder = 16, kArchive = 32;

// ファイル属性変更: the read-only bit gives or takes the owner's write
// permission. Hidden is a name beginning with "." on Linux, so setting it
// cannot be done by changing attributes: the name is left alone, as are the
// other bits.
void CmdSetAttributes(TRakuBase& r, Args& a) {
  std::string name = TrimmedText(a, 0);
  constexpr std::int64_t kNotInteger = INT64_MIN;
  std::int64_t attributes = StrictInteger(a.Text(1), kNotInteger);
  if (name.empty() || attributes == kNotInteger) return;
  if (r.CheckWriteAccess(CanonicalPath(name), Text(Msg::AskAttributes, {name}))) return;
  Reported(r, SetOwnerWritable(ToOsPath(name), (attributes & kReadOnly) == 0), "ファイル属性変更", name);
}

// ファイル属性取得: read-only (no write permission for the owner), hidden (a
// name beginning with "."), folder, archive (every plain file); -1 when there
// is no such file.
void CmdGetAttributes(TRakuBase& r, Args& a) {
  std::string path = FindFileForReading(r, TrimmedText(a, 0));
  FileFacts facts;
  if (path.empty() || !QueryFile(ToOsPath(path), facts)) {
    r.SetResultInt(-1);
    return;
  }
  std::string name = LastName(path);
  std::int64_t attributes = 0;
  if (!facts.ownerWritable) attributes |= kReadOnly;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes |= kHidden;
  if (facts.folder) attributes |= kFolder;
  if (facts.regular) attributes |= kArchive;
  r.SetResultInt(attributes);
}

const CommandRow kCommands[] = {
    {"ファイルコピー", "?から,?へ", "ファイル(フォルダ)?から?へコピーする", CmdCopy},
    {"ファイル削除", "?を", "ファイル(フォルダ)?をゴミ箱へ移して削除する", CmdTrash},
    {"ファイル完全削除", "?を", "ファイル?を完全に削除する", CmdDelete},
    {"ファイル名変更", "?から,?へ", "ファイル名?から?へ変更する", CmdRename},
    {"ファイル移動", "?から,?へ", "ファイル(フォルダ)?から?へ移動する", CmdMove},
    {"ショートカット作成", "?を,?へ", "ファイル?のショートカット(シンボリックリンク)を?へ作る", CmdShortcut},
    {"作業フォルダ変更", "?へ", "作業フォルダを?へ変更する", CmdChangeWorkFolder},
    {"作業ディレクトリ変更", "?へ", "作業フォルダを?へ変更する", CmdChangeWorkDirectory},
    {"作業フォルダ", "?へ", "引数を省略すると作業フォルダを返す。指定すると作業フォルダを?へ変更する", CmdWorkFolder},
    {"作業ディレクトリ", "", "作業フォルダを返す", CmdWorkDirectory},
    {"フォルダ作成", "?へ", "フォルダ?を(途中のフォルダも)作る", CmdMakeFolder},
    {"フォルダ削除", "?の", "フォルダ?を中身ごと削除する", CmdRemoveFolder},
    {"ファイル属性変更", "?を,?に", "ファイル?の属性を?に変更する", CmdSetAttributes},
    {"ファイル属性取得", "?の", "ファイル?の属性を返す(ないときは-1)", CmdGetAttributes},
};

const VariableRow kVariables[] = {
    {"属性なし", "0", "e", false},
    {"読取専用ファイル", "1", "e", false},
    {"隠しファイル", "2", "e", false},
    {"アーカイブファイル", "32", "e", false},
};

}  // namespace

const Family kFolderFamily = {"files and folders", kCommands, kVariables};

}  // namespace raku
