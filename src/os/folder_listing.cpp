/*
 * Lists folders under Shift-JIS names. ReadFolder takes raw UTF-8 entries from the OS, and
 * ListFolder converts each name, tests it against the mask, files it under Folders, Files or
 * Unconvertible and sorts both lists. TGlob and ListAllEntries list one folder; ListTree lists
 * each folder of a tree, keeping a stack of folders still to list and a set of folders already
 * seen.
 */
#include "os/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include "base/encoding.h"
#include "base/sjis.h"
#include "os/file_ops.h"
#include "os/ospath.h"

namespace raku {

namespace {

std::vector<std::string_view> Chars(std::string_view s) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < s.size(); i += CharLen(s, i)) out.push_back(CharAt(s, i));
  return out;
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameChar(std::string_view a, std::string_view b) {
  if (a.size() == 1 && b.size() == 1) return FoldAscii(a[0]) == FoldAscii(b[0]);
  return a == b;
}

// "*" and "?" match by characters; on a mismatch the last "*" takes one more
// character, so the work is bounded by mask length times name length.
bool MatchChars(const std::vector<std::string_view>& mask, std::size_t maskEnd,
                const std::vector<std::string_view>& name) {
  // Example, mask "a*c" and name "abbc": "a" matches, then "*" sets star to 1 and mark to 1. "c"
  // fails on "b" twice, each time moving mark on, then matches the last "c", so i ends at 3, the
  // mask's end, and the name matches.
  std::size_t i = 0, j = 0, star = SIZE_MAX, mark = 0;
  while (j < name.size()) {
    if (i < maskEnd && mask[i] == "*") {
      star = i++;
      mark = j;
    } else if (i < maskEnd && (mask[i] == "?" || SameChar(mask[i], name[j]))) {
      ++i;
      ++j;
    } else if (star != SIZE_MAX) {
      i = star + 1;
      j = ++mark;
    } else {
      return false;
    }
  }
  while (i < maskEnd && mask[i] == "*") ++i;
  return i == maskEnd;
}

struct RawEntry {
  std::string name;  // UTF-8, as the OS gives it
  bool folder = false;
  bool link = false;
};

// Every entry of a folder but "." and "..": a link is a folder when what it
// points to is one.
bool ReadFolder(const std::string& osFolder, std::vector<RawEntry>& out) {
  DIR* dir = opendir(osFolder.empty() ? "." : osFolder.c_str());
  if (!dir) return false;
  int fd = dirfd(dir);
  while (dirent* d = readdir(dir)) {
    std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    RawEntry e;
    e.name = std::string(name);
    unsigned char type = d->d_type;
    struct stat st;
    // Some file systems report no type, so the entry is looked at itself, not through a link. It
    // counts as a file if that lookup fails too.
    if (type == DT_UNKNOWN && fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
    }
    if (type == DT_LNK) {
      e.link = true;
      // This lookup follows the link; a dangling link is no folder, so it is listed as a file.
      e.folder = fstatat(fd, d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    } else {
      e.folder = type == DT_DIR;
    }
    out.push_back(std::move(e));
  }
  closedir(dir);
  return true;
}

bool ByName(const TGlob::Entry& a, const TGlob::Entry& b) { return a.name < b.name; }

// The entries of `sjisFolder` matching `mask`, converted and sorted, into
// out's lists; folders whose names begin with "." only with `dotFolders`.
void ListFolder(std::string_view sjisFolder, std::string_view mask, TGlob& out, bool dotFolders = false) {
  std::vector<RawEntry> raw;
  out.Opened = ReadFolder(ToOsPath(sjisFolder), raw);
  for (RawEntry& e : raw) {
    std::string name;
    // A name without an exact Shift-JIS form is matched in its shown form and reported with its
    // folder in front, never listed.
    if (!OsNameToSjis(e.name, name)) {
      std::string shown = Utf8ToSjis(e.name);
      if (MaskMatches(mask, shown)) out.Unconvertible.push_back(std::string(sjisFolder) + shown);
      continue;
    }
    if (!MaskMatches(mask, name)) continue;
    if (e.folder) {
      if (dotFolders || name[0] != '.') out.Folders.push_back({std::move(name), e.link});
    } else {
      out.Files.push_back({std::move(name), e.link});
    }
  }
  std::sort(out.Folders.begin(), out.Folders.end(), ByName);
  std::sort(out.Files.begin(), out.Files.end(), ByName);
}

}  // namespace

bool MaskMatches(std::string_view mask, std::string_view name) {
  std::vector<std::string_view> m = Chars(mask);
  std::vector<std::string_view> n = Chars(name);
  if (MatchChars(m, m.size(), n)) return true;
  // Example: mask "*.*" and name "readme" fail the full match, which needs a dot. The mask without
  // its final ".*" is "*", which matches, so the name is accepted.
  std::size_t k = m.size();
  return k >= 2 && m[k - 2] == "." && m[k - 1] == "*" && MatchChars(m, k - 2, n);
}

TGlob::TGlob(std::string_view sjisPattern) {
  BasePath = FolderPart(sjisPattern);
  std::string_view mask = sjisPattern.substr(BasePath.size());
  ListFolder(BasePath, mask.empty() ? std::string_view("*") : mask, *this);
}

TGlob ListAllEntries(std::string_view sjisFolder) {
  TGlob out;
  out.BasePath = std::string(sjisFolder);
  ListFolder(sjisFolder, "*", out, true);
  return out;
}

TreeListing ListTree(std::string_view sjisFolder, std::string_view mask, bool folders) {
  TreeListing out;
  // Folders are known by device and inode, so a folder reached twice by different paths is listed
  // once.
  std::set<std::pair<dev_t, ino_t>> visited;
  std::vector<std::string> pending = {SlashSeparated(sjisFolder)};
  while (!pending.empty()) {
    std::string folder = std::move(pending.back());
    pending.pop_back();
    struct stat st;
    // The working folder, given as "", is looked up as "."; a folder that cannot be looked up is
    // skipped.
    if (stat(ToOsPath(folder.empty() ? std::string(".") : folder).c_str(), &st) != 0 ||
        !visited.insert({st.st_dev, st.st_ino}).second)
      continue;
    TGlob all;
    all.BasePath = folder;
    ListFolder(folder, "*", all);
    for (const std::string& u : all.Unconvertible)
      if (MaskMatches(mask, u.substr(folder.size()))) out.unconvertible.push_back(u);
    for (const TGlob::Entry& e : folders ? all.Folders : all.Files)
      if (MaskMatches(mask, e.name)) out.paths.push_back(folder + e.name);
    // Pushed in reverse so the first folder by name is popped first, which gives a sorted
    // depth-first walk. Links are listed but never entered.
    for (auto it = all.Folders.rbegin(); it != all.Folders.rend(); ++it)
      if (!it->link) pending.push_back(folder + it->name + "/");
  }
  return out;
}

}  // namespace raku
