/*
 * Copies, moves, deletes and creates file-system entries, and turns Shift-JIS paths with
 * backslashes into slash paths. Copies go by lstat type: links are recreated, folders recursed by
 * CopyTree through CopyAny, regular files streamed, and anything else refused with EINVAL.
 * CopyEntry adds the check against copying a folder into itself. Moves try a no-replace rename and
 * fall back to copy-then-delete across file systems. On failure, false is returned with errno kept
 * from the step that failed.
 */
#include "os/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "base/sjis.h"
#include "os/fd_io.h"
#include "os/ospath.h"

namespace raku {

namespace {

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The names in a folder but "." and "..", read before anything in it changes.
bool FolderNames(int dirFd, std::vector<std::string>& names) {
  // fdopendir takes over its descriptor and closedir closes it, so a duplicate is used and the
  // caller's dirFd stays open.
  int fd = dup(dirFd);
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return false;
  }
  while (dirent* d = readdir(dir)) {
    std::string_view n = d->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  closedir(dir);
  return true;
}

bool CopyFileContents(const std::string& from, const struct stat& src, const std::string& to, bool replace) {
  struct stat dst;
  bool existed = lstat(to.c_str(), &dst) == 0;
  if (existed) {
    if (!replace) {
      errno = EEXIST;
      return false;
    }
    struct stat target;
    // lstat decides whether the name exists at all. stat then follows a link to compare it with
    // the source, so a link pointing at the source itself is refused.
    if (stat(to.c_str(), &target) == 0) {
      if (target.st_dev == src.st_dev && target.st_ino == src.st_ino) {
        errno = EINVAL;  // the same file: truncating it would lose it
        return false;
      }
      if (S_ISDIR(target.st_mode)) {
        errno = EISDIR;
        return false;
      }
    }
  }
  // O_NOFOLLOW and the fstat of the opened descriptor check the file actually read, not only the
  // name examined earlier.
  int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  struct stat opened;
  if (fstat(in, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(in);
    errno = EINVAL;
    return false;
  }
  // Without replace, O_EXCL fails with EEXIST if the name appeared after the check above.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
  // A new file takes the source's permission bits, reduced by the umask.
  int out = open(to.c_str(), flags, opened.st_mode & 07777);
  if (out < 0) {
    int e = errno;
    close(in);
    errno = e;
    return false;
  }
  std::vector<char> buf(1 << 16);
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAll(out, buf.data(), static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  // errno is saved because futimens and close could overwrite the error of the failed read or
  // write.
  int e = errno;
  if (ok) {
    timespec times[2] = {{0, UTIME_OMIT}, opened.st_mtim};
    futimens(out, times);
  }
  if (close(out) != 0 && ok) {
    ok = false;
    e = errno;
  }
  close(in);
  // A file this call created is removed on failure; a file it truncated is left as is.
  if (!ok && !existed) unlink(to.c_str());
  errno = e;
  return ok;
}

bool CopyLink(const std::string& from, const std::string& to, bool replace) {
  std::vector<char> target(PATH_MAX + 1);
  // One byte is held back for the terminator, which readlink does not write.
  ssize_t n = readlink(from.c_str(), target.data(), target.size() - 1);
  if (n < 0) return false;
  target[static_cast<std::size_t>(n)] = '\0';
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) {
    // An existing folder is never replaced by a link.
    if (!replace || S_ISDIR(st.st_mode)) {
      errno = EEXIST;
      return false;
    }
    if (unlink(to.c_str()) != 0) return false;
  }
  return symlink(target.data(), to.c_str()) == 0;
}

bool CopyTree(const std::string& from, const std::string& to, bool replace);

bool CopyAny(const std::string& from, const std::string& to, bool replace) {
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) return CopyLink(from, to, replace);
  if (S_ISDIR(st.st_mode)) return CopyTree(from, to, replace);
  if (S_ISREG(st.st_mode)) return CopyFileContents(from, st, to, replace);
  errno = EINVAL;  // a device, pipe or socket is not copied (reading a pipe could wait for ever)
  return false;
}

bool CopyTree(const std::string& from, const std::string& to, bool replace) {
  struct stat src;
  if (lstat(from.c_str(), &src) != 0) return false;
  // A new folder stays writable for us until its entries are in; an existing
  // one keeps its permissions.
  bool created = mkdir(to.c_str(), (src.st_mode & 07777) | S_IRWXU) == 0;
  if (!created) {
    struct stat dst;
    // An existing name is merged into only when replace is set and it is a folder; stat follows a
    // link to one.
    if (errno != EEXIST || !replace || stat(to.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) return false;
  }
  int fd = open(from.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<std::string> names;
  bool ok = FolderNames(fd, names);
  close(fd);
  // Every entry is tried even after a failure; ok records whether all of them succeeded.
  for (const std::string& n : names) ok = CopyAny(JoinPath(from, n), JoinPath(to, n), replace) && ok;
  if (created) chmod(to.c_str(), src.st_mode & 07777);
  return ok;
}

// Deletes everything inside the open folder `dirFd`.
bool EmptyFolder(int dirFd) {
  std::vector<std::string> names;
  if (!FolderNames(dirFd, names)) return false;
  bool ok = true;
  for (const std::string& n : names) {
    struct stat st;
    // AT_SYMLINK_NOFOLLOW and O_NOFOLLOW keep the walk inside the tree: a link to a folder is
    // unlinked, not followed.
    if (fstatat(dirFd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      int sub = openat(dirFd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        ok = false;
        continue;
      }
      bool emptied = EmptyFolder(sub);
      close(sub);
      // A subfolder is removed only when everything in it went.
      ok = emptied && unlinkat(dirFd, n.c_str(), AT_REMOVEDIR) == 0 && ok;
    } else {
      ok = unlinkat(dirFd, n.c_str(), 0) == 0 && ok;
    }
  }
  return ok;
}

// True when `inner` (canonical) is `outer` (canonical) or below it.
bool IsWithin(const std::string& inner, const std::string& outer) {
  if (inner.compare(0, outer.size(), outer) != 0) return false;
  // The prefix must end on a component boundary: "/a" holds "/a/b" but not "/ab".
  return inner.size() == outer.size() || outer == "/" || inner[outer.size()] == '/';
}

std::string ParentOf(const std::string& osPath) {
  std::string p = osPath;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}

}  // namespace

std::string SlashSeparated(std::string_view sjisPath) {
  std::string out;
  for (std::size_t i = 0; i < sjisPath.size(); i += CharLen(sjisPath, i)) {
    std::string_view c = CharAt(sjisPath, i);
    // Only a whole single-byte backslash is changed; a backslash byte inside a two-byte character
    // stays.
    out += c == "\\" ? std::string_view("/") : c;
  }
  return out;
}

bool EndsWithSeparator(std::string_view sjisPath) {
  return !sjisPath.empty() && FolderPart(sjisPath).size() == sjisPath.size();
}

std::string LastName(std::string_view sjisPath) {
  std::string p = SlashSeparated(sjisPath);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p.substr(FolderPart(p).size());
}

std::string EntryCanonicalPath(std::string_view sjisPath) {
  std::string p = SlashSeparated(sjisPath);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::string folder = FolderPart(p);
  std::string name = p.substr(folder.size());
  // Only the folder part is made canonical, so a final link names the link itself, not its target.
  // ".", ".." and an empty name need the whole path resolved.
  if (name.empty() || name == "." || name == "..") return CanonicalPath(p);
  return JoinPath(CanonicalPath(folder), name);
}

std::string LexicalAbsolutePath(std::string_view sjisPath) {
  std::string p = SlashSeparated(sjisPath);
  bool folder = !p.empty() && p.back() == '/';
  // A relative path is appended to CurrentFolder() with no slash added between them.
  if (p.empty() || p[0] != '/') p = CurrentFolder() + p;
  // "/" is never the trail byte of a two-byte character, so the bytes split.
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= p.size()) {
    std::size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // ".." never climbs above the root: "/a/../../b" gives "/b".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  if (out.empty()) return "/";
  // A trailing slash in the input is kept: with CurrentFolder() being "/w/", "a/./b/" gives
  // "/w/a/b/".
  if (folder) out += "/";
  return out;
}

bool QueryFile(const std::string& osPath, FileFacts& out, bool followLinks) {
  struct stat st;
  if (lstat(osPath.c_str(), &st) != 0) return false;
  out = FileFacts();
  out.link = S_ISLNK(st.st_mode);
  struct stat target;
  // With followLinks, a broken link keeps the link's own facts because stat fails; link stays true
  // either way.
  if (out.link && followLinks && stat(osPath.c_str(), &target) == 0) st = target;
  out.folder = S_ISDIR(st.st_mode);
  out.regular = S_ISREG(st.st_mode);
  out.ownerWritable = (st.st_mode & S_IWUSR) != 0;
  out.size = static_cast<std::int64_t>(st.st_size);
  out.modified = st.st_mtim.tv_sec;
  return true;
}

bool CopyEntry(const std::string& from, const std::string& to, bool replace) {
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    // A folder copied into itself would grow for as long as it is copied.
    char src[PATH_MAX], parent[PATH_MAX];
    if (!realpath(from.c_str(), src) || !realpath(ParentOf(to).c_str(), parent)) return false;
    // The destination's parent is compared, since the destination may not exist yet; copying "/d"
    // to "/d/sub" is refused.
    if (IsWithin(parent, src)) {
      errno = EINVAL;
      return false;
    }
    struct stat dst;
    if (!replace && lstat(to.c_str(), &dst) == 0) {
      errno = EEXIST;
      return false;
    }
  }
  return CopyAny(from, to, replace);
}

bool DeleteFileEntry(const std::string& osPath) {
  struct stat st;
  if (lstat(osPath.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  return unlink(osPath.c_str()) == 0;
}

bool RemoveFolderTree(const std::string& osPath) {
  struct stat st;
  if (lstat(osPath.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) return unlink(osPath.c_str()) == 0;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  int fd = open(osPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool emptied = EmptyFolder(fd);
  close(fd);
  return emptied && rmdir(osPath.c_str()) == 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE refuses a taken name in one step. EINVAL or ENOSYS means the file system or
  // kernel lacks the flag.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a second hard link fails when the name is
  // taken; a folder (or a system without hard links) checks first.
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return false;
  // link fails with EEXIST when the name is taken, so for files the no-replace check and the move
  // happen in one step.
  if (!S_ISDIR(st.st_mode) && linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) {
    if (unlink(from.c_str()) == 0) return true;
    int e = errno;
    unlink(to.c_str());
    errno = e;
    return false;
  }
  // For a folder linkat is not called and errno still holds renameat2's error, so only a link
  // refused for a taken name stops here.
  if (errno == EEXIST) return false;
  struct stat existing;
  if (lstat(to.c_str(), &existing) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

bool MoveNoReplace(const std::string& from, const std::string& to) {
  if (RenameNoReplace(from, to)) return true;
  // Only a move between file systems (EXDEV) falls back to copying.
  if (errno != EXDEV) return false;
  struct stat src, dst;
  if (lstat(from.c_str(), &src) != 0) return false;
  if (lstat(to.c_str(), &dst) == 0) {
    errno = EEXIST;
    return false;
  }
  bool folder = S_ISDIR(src.st_mode);
  if (!CopyEntry(from, to, false)) {
    int e = errno;
    // A half-copied folder is removed; a failed file copy has already removed the file it created.
    if (folder) RemoveFolderTree(to);
    errno = e;
    return false;
  }
  // The source is deleted only after the whole copy succeeded.
  return folder ? RemoveFolderTree(from) : unlink(from.c_str()) == 0;
}

bool MakeFolders(const std::string& osPath) {
  std::string path;
  std::size_t i = 0;
  if (!osPath.empty() && osPath[0] == '/') {
    path = "/";
    i = 1;
  }
  // Each prefix is made in turn, so "a//b" gives "a" and then "a/b"; an existing one (EEXIST) is
  // passed over.
  while (i <= osPath.size()) {
    std::size_t j = osPath.find('/', i);
    if (j == std::string::npos) j = osPath.size();
    std::string part = osPath.substr(i, j - i);
    i = j + 1;
    if (part.empty()) continue;
    path = JoinPath(path, part);
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  // EEXIST can also come from a file of that name, so the final path is checked to be a folder.
  if (stat(path.empty() ? "." : path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

bool MakeSymbolicLink(const std::string& target, const std::string& link) {
  if (symlink(target.c_str(), link.c_str()) == 0) return true;
  struct stat st;
  // Only an existing symbolic link is replaced; a file or folder at the name keeps the failure.
  if (errno != EEXIST || lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  // Replace the old link in one step: a new one beside it, renamed over it.
  std::string temp = link + ".~" + std::to_string(getpid());
  if (symlink(target.c_str(), temp.c_str()) != 0) return false;
  if (rename(temp.c_str(), link.c_str()) == 0) return true;
  int e = errno;
  unlink(temp.c_str());
  errno = e;
  return false;
}

bool SetOwnerWritable(const std::string& osPath, bool writable) {
  struct stat st;
  // stat and chmod follow a link, so the mode of the link's target is changed.
  if (stat(osPath.c_str(), &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  // Only the owner's write bit changes: 0644 becomes 0444 and back.
  mode = writable ? (mode | S_IWUSR) : (mode & ~static_cast<mode_t>(S_IWUSR));
  return chmod(osPath.c_str(), mode) == 0;
}

}  // namespace raku
