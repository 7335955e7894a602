// Listing files and folders. An argument holds one or more patterns
// separated by ";" (a folder followed by a mask such as "*.txt"; a folder
// ending in a separator stands for everything in it); the results of each
// pattern follow those of the one before, one per line. The flat listings
// give bare names, the recursive ones paths with "/" separators. Names come
// sorted by their Shift-JIS bytes; "." and "..", folders whose names begin
// with ".", and names without a Shift-JIS form (with a warning) are left out.
#include "system/listing_commands.h"

#include <ctime>

#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "os/file_ops.h"
#include "os/folder_listing.h"
#include "os/ospath.h"

namespace raku {

namespace {

void WarnSkipped(TRakuBase& r, const std::vector<std::string>& names) {
  for (const std::string& n : names) r.Caution(Text(Msg::NameNotShiftJis, {n}));
}

// The patterns of an argument; ";" is never the second byte of a character.
std::vector<std::string> Patterns(std::string_view arg) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i <= arg.size()) {
    std::size_t j = arg.find(';', i);
    if (j == std::string_view::npos) j = arg.size();
    std::string piece = TrimBlankStr(arg.substr(i, j - i));
    if (!piece.empty()) out.push_back(std::move(piece));
    i = j + 1;
  }
  return out;
}

void AddLine(std::string& out, const std::string& line) {
  if (!out.empty()) out += "\r\n";
  out += line;
}

void ListFlat(TRakuBase& r, Args& a, bool folders) {
  std::string arg = a.Text(0);
  if (arg.empty()) return;
  std::string out;
  for (const std::string& pattern : Patterns(arg)) {
    TGlob glob(pattern);
    WarnSkipped(r, glob.Unconvertible);
    for (const TGlob::Entry& e : folders ? glob.Folders : glob.Files) AddLine(out, e.name);
  }
  r.SetResult(std::move(out), "s");
}

void ListRecursive(TRakuBase& r, Args& a, bool folders) {
  std::string arg = TrimBlankStr(a.Text(0));
  if (arg.empty()) return;
  std::string out;
  for (const std::string& pattern : Patterns(arg)) {
    std::string folder = FolderPart(pattern);
    std::string mask = pattern.substr(folder.size());
    TreeListing tree = ListTree(folder, mask.empty() ? std::string("*") : mask, folders);
    WarnSkipped(r, tree.unconvertible);
    for (const std::string& p : tree.paths) AddLine(out, p);
  }
  r.SetResult(std::move(out), "s");
}

void CmdListFiles(TRakuBase& r, Args& a) { ListFlat(r, a, false); }
void CmdListFolders(TRakuBase& r, Args& a) { ListFlat(r, a, true); }
void CmdListAllFiles(TRakuBase& r, Args& a) { ListRecursive(r, a, false); }
void CmdListAllFolders(TRakuBase& r, Args& a) { ListRecursive(r, a, true); }

// What the first entry matching a pattern is (the name itself when it holds
// no "*" or "?"); fails with the read-write message when nothing matches.
FileFacts FirstMatch(TRakuBase& r, const std::string& pattern) {
  FileFacts facts;
  std::string mask = pattern.substr(FolderPart(pattern).size());
  if (mask.find_first_of("*?") == std::string::npos) {
    if (!pattern.empty() && QueryFile(ToOsPath(pattern), facts)) return facts;
    Fail(Msg::FileReadWriteFailed, {pattern});
  }
  TGlob glob(pattern);
  WarnSkipped(r, glob.Unconvertible);
  const std::string* first = glob.Files.empty() ? nullptr : &glob.Files[0].name;
  if (!glob.Folders.empty() && (!first || glob.Folders[0].name < *first)) first = &glob.Folders[0].name;
  if (!first || !QueryFile(ToOsPath(glob.BasePath + *first), facts)) Fail(Msg::FileReadWriteFailed, {pattern});
  return facts;
}

// ファイル日時: the last write, local time, "yyyy/mm/dd hh:nn:ss".
void CmdFileTime(TRakuBase& r, Args& a) {
  FileFacts facts = FirstMatch(r, a.Text(0));
  std::tm tm{};
  localtime_r(&facts.modified, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
  r.SetResult(buf, "s");
}

// ファイルサイズ: in bytes; a folder has none.
void CmdFileSize(TRakuBase& r, Args& a) {
  FileFacts facts = FirstMatch(r, a.Text(0));
  r.SetResultInt(facts.folder ? 0 : facts.size);
}

const CommandRow kCommands[] = {
    {"ファイル日時", "?の", "ファイル?の更新日時を返す", CmdFileTime},
    {"ファイルサイズ", "?の", "ファイル?のサイズ(バイト)を返す", CmdFileSize},
    {"ファイル列挙", "?の", "パス?のファイルを列挙する。「;」で区切って複数指定できる", CmdListFiles},
    {"フォルダ列挙", "?の", "パス?のフォルダを列挙する。「;」で区切って複数指定できる", CmdListFolders},
    {"全ファイル列挙", "?の", "パス?のファイルをサブフォルダも含めてフルパスで列挙する", CmdListAllFiles},
    {"全フォルダ列挙", "?の", "パス?のフォルダをサブフォルダも含めてフルパスで列挙する", CmdListAllFolders},
};

}  // namespace

const Family kListingFamily = {"listing", kCommands, {}};

}  // namespace raku
