/*
 * Expands list lines into a sorted set of file names, each kept once, by searching the base folder
 * and, when the options allow, its subfolders. SelectFiles hands each non-empty line to one
 * Selector as a folder and a mask. Search gathers matches in found_ and marks each searched folder
 * by device and inode. Visits are cleared after every line, while found and unconvertible names
 * build up until Result hands them out.
 */
#include "archive/file_selection.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include "base/sjis.h"
#include "os/file_ops.h"
#include "os/folder_listing.h"
#include "os/ospath.h"

namespace raku {

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive order for ASCII letters; names that differ only in case
// (two files on Linux) are both kept, in byte order.
bool NameLess(const std::string& a, const std::string& b) {
  // ASCII letters are compared folded, then the shorter name comes first, then plain bytes decide:
  // "a.txt" sorts before "B.txt", "a" before "ab", and "AB" before "ab" because 0x41 is below
  // 0x61.
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    char x = FoldAscii(a[i]), y = FoldAscii(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool HasWildcard(std::string_view mask) {
  // Steps by whole characters through CharLen, so only bytes that start a character are tested.
  for (std::size_t i = 0; i < mask.size(); i += CharLen(mask, i))
    if (mask[i] == '*' || mask[i] == '?') return true;
  return false;
}

class Selector {
 public:
  Selector(const std::string& base, const TArchiverOptions& o) : base_(base), options_(o) {}

  // Adds the files of folder `folder` (relative to the base, "" or ending
  // in "/") that match `mask`; returns how many matched.
  std::size_t Search(const std::string& folder, const std::string& mask) {
    std::string onDisk = OnDisk(folder);
    struct stat st;
    // An empty path means the working folder; a folder that cannot be stat'ed adds nothing.
    if (stat(ToOsPath(onDisk.empty() ? std::string(".") : onDisk).c_str(), &st) != 0) return 0;
    // A folder already searched for this line, reached again through another name, is skipped,
    // which also ends link loops.
    if (!visited_.insert({st.st_dev, st.st_ino}).second) return 0;
    TGlob all = ListAllEntries(onDisk);
    std::size_t added = 0;
    bool hiddenToo = options_.Get("a") >= 1;
    for (const TGlob::Entry& e : all.Files) {
      if (e.name[0] == '.' && !hiddenToo) continue;
      if (!MaskMatches(mask, e.name)) continue;
      FileFacts facts;
      // Only regular files whose facts can be read are counted; a name matched again still adds to
      // the count, though the set keeps it once.
      if (!QueryFile(ToOsPath(onDisk + e.name), facts) || !facts.regular) continue;
      found_.insert(folder + e.name);
      ++added;
    }
    for (const std::string& u : all.Unconvertible)
      if (MaskMatches(mask, u.substr(onDisk.size()))) unconvertible_.push_back(u);
    int r = options_.Get("r");
    // With r and p both at 1, the mask "x.txt" searches only its own folder, while "*.txt" also
    // descends.
    if (r >= 1 && (options_.Get("p") <= 0 || HasWildcard(mask))) {
      for (const TGlob::Entry& sub : all.Folders)
        if (!sub.link) added += Search(folder + sub.name + "/", mask);
    }
    return added;
  }

  void ForgetVisits() { visited_.clear(); }

  bool IsFolder(const std::string& line) {
    FileFacts facts;
    return QueryFile(ToOsPath(OnDisk(line)), facts) && facts.folder;
  }

  // Moves the unconvertible names out, so it comes after the last Search.
  FileSelection Result(std::vector<std::string> missing) {
    FileSelection out;
    out.files.assign(found_.begin(), found_.end());
    std::sort(out.files.begin(), out.files.end(), NameLess);
    out.missing = std::move(missing);
    out.unconvertible = std::move(unconvertible_);
    return out;
  }

 private:
  // A path starting with "/" is already absolute and ignores the base.
  std::string OnDisk(const std::string& path) const { return !path.empty() && path[0] == '/' ? path : base_ + path; }

  std::string base_;
  const TArchiverOptions& options_;
  std::set<std::pair<dev_t, ino_t>> visited_;
  std::set<std::string> found_;
  std::vector<std::string> unconvertible_;
};

}  // namespace

FileSelection SelectFiles(const std::vector<std::string>& lines, const std::string& baseFolder,
                          const TArchiverOptions& options) {
  Selector selector(SlashSeparated(baseFolder), options);
  std::vector<std::string> missing;
  bool any = false;
  for (const std::string& written : lines) {
    std::string line = SlashSeparated(written);
    if (line.empty()) continue;
    any = true;
    std::size_t added;
    if (options.Get("r") >= 2 && selector.IsFolder(line)) {
      std::string folder = EndsWithChar(line, "/") ? line : line + "/";
      added = selector.Search(folder, "*.*");
    } else {
      std::string folder = FolderPart(line);
      std::string mask = line.substr(folder.size());
      added = selector.Search(folder, mask);
      // Because added counts repeats too, a literal name given twice is not reported missing the
      // second time; the line as written is recorded, not its slash form.
      if (added == 0 && !HasWildcard(mask)) missing.push_back(written);
    }
    // Each line searches afresh: a folder seen for one mask may hold files
    // for the next.
    selector.ForgetVisits();
  }
  // Only blank lines, or no lines at all, lead to "*.*" in the base folder.
  if (!any) selector.Search("", "*.*");
  return selector.Result(std::move(missing));
}

}  // namespace raku
