// What a path names, and paths taken apart. "\" and "/" both separate
// folders (a trail byte 0x5C of a two-byte character never does), and paths
// made here use "/". A drive form ("C:\...") names nothing on Linux: it is
// an ordinary relative name, except that 絶対パス展開 takes it as already
// absolute.
#include "system/path_commands.h"

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/file_search.h"
#include "core/raku.h"
#include "os/drive_type.h"
#include "os/file_ops.h"
#include "os/ospath.h"

namespace raku {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "C:" at the start of a path.
bool HasDrive(std::string_view p) { return p.size() >= 2 && IsAsciiLetter(p[0]) && p[1] == ':'; }

// Where the name part of a path begins: after the last separator. A ":" does
// not separate (a drive form is an ordinary name here, and "12:30.txt" a
// file name).
std::size_t NameStart(std::string_view p) { return FolderPart(p).size(); }

// Where the extension of the name part begins (its "."), or the end. A name
// whose only "." leads it (".profile") has no extension.
std::size_t ExtensionStart(std::string_view p) {
  std::size_t name = NameStart(p);
  std::size_t dot = p.rfind('.');
  if (dot == std::string_view::npos || dot <= name) return p.size();
  return dot;
}

void CmdIsFolder(TRakuBase& r, Args& a) {
  FileFacts facts;
  r.SetResultInt(QueryFile(ToOsPath(TrimBlankStr(a.Text(0))), facts) && facts.folder ? 1 : 0);
}

void CmdIsFile(TRakuBase& r, Args& a) {
  FileFacts facts;
  std::string path = a.Text(0);
  r.SetResultInt(!path.empty() && QueryFile(ToOsPath(path), facts) && !facts.folder ? 1 : 0);
}

// 存在するか: a path ending in a separator must be a folder, any other a
// file (so a folder named without the separator gives 0).
void CmdExists(TRakuBase& r, Args& a) {
  std::string path = TrimBlankStr(a.Text(0));
  FileFacts facts;
  bool exists = !path.empty() && QueryFile(ToOsPath(path), facts) && facts.folder == EndsWithSeparator(path);
  r.SetResultInt(exists ? 1 : 0);
}

// ドライブ種類判定: a single letter names a Windows drive, which does not
// exist here; a path is judged by the file system it lies on.
void CmdDriveKind(TRakuBase& r, Args& a) {
  std::string path = TrimBlankStr(a.Text(0));
  DriveKind kind = path.size() == 1 && IsAsciiLetter(path[0]) ? DriveKind::Missing : QueryDriveKind(ToOsPath(path));
  // In the order of DriveKind.
  static const char* const kWords[] = {"存在しない", "リムーバブルディスク", "固定", "リモート",
                                       "CD-ROM",     "RAMディスク"};
  const char* word = kWords[static_cast<int>(kind)];
  r.SetResult(Sj(word), "s");
}

// 短いファイル名取得: Linux has no short (8.3) names; the name found is the
// short name.
void CmdShortName(TRakuBase& r, Args& a) { r.SetResult(FindFileForReading(r, TrimBlankStr(a.Text(0))), "s"); }

// 長いファイル名取得: the absolute path; names on Linux are spelt one way only,
// so they are those on disk.
void CmdLongName(TRakuBase& r, Args& a) {
  std::string path = FindFileForReading(r, TrimBlankStr(a.Text(0)));
  r.SetResult(path.empty() ? std::string() : LexicalAbsolutePath(path), "s");
}

void CmdFolderOf(TRakuBase& r, Args& a) {
  std::string p = a.Text(0);
  r.SetResult(SlashSeparated(std::string_view(p).substr(0, NameStart(p))), "s");
}

void CmdNameOf(TRakuBase& r, Args& a) {
  std::string p = a.Text(0);
  r.SetResult(p.substr(NameStart(p)), "s");
}

void CmdExtensionOf(TRakuBase& r, Args& a) {
  std::string p = a.Text(0);
  r.SetResult(p.substr(ExtensionStart(p)), "s");
}

void CmdChangeExtension(TRakuBase& r, Args& a) {
  std::string p = a.Text(0);
  std::string ext = a.Text(1);
  r.SetResult(SlashSeparated(std::string_view(p).substr(0, ExtensionStart(p))) + ext, "s");
}

// Components between "/" separators ("/" never is the second byte of a
// character).
std::vector<std::string> Components(const std::string& slashPath) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i <= slashPath.size()) {
    std::size_t j = slashPath.find('/', i);
    if (j == std::string::npos) j = slashPath.size();
    out.push_back(slashPath.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// 絶対パス展開: a relative path against a base folder. Leading "." and ".."
// of the relative path are taken away (".." with the base's last folder);
// the rest follows the base. An absolute path ("/...", "C:\...") is kept.
// The base's root ("/" or a drive) is never taken away, and a separator at
// the base's end does not count as a folder of its own.
void CmdAbsolutePath(TRakuBase& r, Args& a) {
  std::string rel = SlashSeparated(a.Text(0));
  std::string base = SlashSeparated(a.Text(1));
  if ((!rel.empty() && rel[0] == '/') || (HasDrive(rel) && rel.size() >= 3 && rel[2] == '/')) {
    r.SetResult(rel, "s");
    return;
  }
  if (base.empty()) base = CurrentFolder();
  bool rooted = base[0] == '/' || HasDrive(base);
  std::vector<std::string> b;
  for (std::string& c : Components(base))
    if (!c.empty() || b.empty()) b.push_back(std::move(c));
  if (!b.empty() && b[0].empty() && !rooted) b.erase(b.begin());
  std::vector<std::string> rest = Components(rel);
  std::size_t k = 0;
  for (; k < rest.size(); ++k) {
    if (rest[k] == ".") continue;
    if (rest[k] != "..") break;
    std::size_t keep = rooted ? 1 : 0;
    if (b.size() > keep && b.back() != "..")
      b.pop_back();
    else if (!rooted)
      b.push_back("..");
  }
  std::string out;
  bool first = true;
  for (const std::string& c : b) {
    if (!first) out += '/';
    out += c;
    first = false;
  }
  for (; k < rest.size(); ++k) {
    if (!first) out += '/';
    out += rest[k];
    first = false;
  }
  if (out.empty() && base[0] == '/') out = "/";
  r.SetResult(std::move(out), "s");
}

const CommandRow kCommands[] = {
    {"フォルダか", "?が", "パス?がフォルダなら1を返す", CmdIsFolder},
    {"ファイルか", "?が", "パス?がファイルなら1を返す", CmdIsFile},
    {"存在するか", "?が", "ファイル?が存在すれば1を返す。フォルダは最後に「/」をつけて調べる", CmdExists},
    {"ドライブ種類判定", "?の", "パス?のドライブの種類を返す", CmdDriveKind},
    {"短いファイル名取得", "?の", "ファイル?の短いファイル名を返す", CmdShortName},
    {"長いファイル名取得", "?の", "ファイル?の長いファイル名(絶対パス)を返す", CmdLongName},
    {"パスを切り出す", "?から", "パス?からフォルダ部分を返す", CmdFolderOf},
    {"拡張子を切り出す", "?から", "パス?から拡張子を返す", CmdExtensionOf},
    {"ファイル名を切り出す", "?から", "パス?からファイル名部分を返す", CmdNameOf},
    {"拡張子変更", "?を,?に", "パス?の拡張子を?に変更して返す", CmdChangeExtension},
    {"絶対パス展開", "?を,?で", "相対パス?を基準フォルダ?で絶対パスに展開する", CmdAbsolutePath},
};

}  // namespace

const Family kPathFamily = {"paths", kCommands, {}};

}  // namespace raku
