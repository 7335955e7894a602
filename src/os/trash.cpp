/*
 * Moves a file into the user's trash in the freedesktop.org trash layout. An info file in info/
 * records the original path, percent-encoded, and the deletion time, and the item itself goes into
 * files/ under the same name. MoveToTrash claims a free name by creating the info file exclusively
 * and only then moves the item. When the move fails, it removes that info file again.
 */
#include "os/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "os/file_ops.h"
#include "os/platform.h"

namespace raku {

namespace {

// Creates a folder of the trash if it is missing: private to the user.
bool EnsureFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) return true;
  struct stat st;
  return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "a.txt" -> "a.2.txt"; a name whose only dot leads it (".profile") or that
// has none gets the number at its end.
std::string Numbered(const std::string& name, int n) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + "." + std::to_string(n);
  return name.substr(0, dot) + "." + std::to_string(n) + name.substr(dot);
}

std::string LocalTimeText(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

bool WriteWhole(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string TrashFolder() {
  std::string files = QuerySpecialFolders().trash;  // ".../Trash/files/"
  // Strips the trailing "files/", so the result is the trash folder itself, still ending in "/".
  return files.substr(0, files.size() - std::string_view("files/").size());
}

std::string TrashInfoPath(std::string_view utf8Path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : utf8Path) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Bytes outside this set, including each byte of a multibyte UTF-8 character, become %XX; for
    // example "a b" gives "a%20b".
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '~' || c == '/';
    if (keep) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool MoveToTrash(const std::string& absoluteOsPath) {
  std::string path = absoluteOsPath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::size_t slash = path.rfind('/');
  if (path.empty() || path[0] != '/' || slash == std::string::npos || slash + 1 == path.size()) {
    errno = EINVAL;
    return false;
  }
  std::string name = path.substr(slash + 1);
  struct stat st;
  // lstat checks that the entry exists without following a final symbolic link, so a link whose
  // target is gone still passes this check.
  if (lstat(path.c_str(), &st) != 0) return false;

  const std::string trash = TrashFolder();
  // For the trash "/h/.local/share/Trash/", base is "/h/.local/share/Trash" and parent is
  // "/h/.local/share". The parent may need several levels made, while the trash folder and its two
  // subfolders need one level each and are made private.
  std::string base = trash.substr(0, trash.size() - 1);
  std::string parent = base.substr(0, base.rfind('/'));
  if (!MakeFolders(parent) || !EnsureFolder(base) || !EnsureFolder(trash + "files") || !EnsureFolder(trash + "info"))
    return false;

  // The info file is made first, exclusively: it claims the name.
  const std::string info =
      "[Trash Info]\nPath=" + TrashInfoPath(path) + "\nDeletionDate=" + LocalTimeText(std::time(nullptr)) + "\n";
  for (int n = 1; n <= 10000; ++n) {
    std::string candidate = n == 1 ? name : Numbered(name, n);
    std::string infoPath = trash + "info/" + candidate + ".trashinfo";
    std::string target = trash + "files/" + candidate;
    int fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    bool written = WriteWhole(fd, info);
    written = close(fd) == 0 && written;
    // The info file is closed before the move so that a failed write or close is detected. On
    // success the claimed name keeps its info file.
    if (written && MoveNoReplace(path, target)) return true;
    int e = errno;
    unlink(infoPath.c_str());
    if (written && e == EEXIST) continue;  // files/ holds the name without an info file
    errno = e;
    return false;
  }
  errno = EEXIST;
  return false;
}

}  // namespace raku
