/*
 * Converts paths between the Shift-JIS used inside and the UTF-8 the OS takes, and reads, writes
 * and resolves files through the converted paths. ToOsPath walks whole characters, so only
 * single-byte backslashes become "/". OsNameToSjis accepts an OS name only when ToOsPath maps its
 * conversion back to the same bytes. ScriptTextFromBytes decodes script files and sets CR LF line
 * ends. The folder helpers build on FolderPart and CurrentFolder.
 */
#include "os/ospath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/encoding.h"
#include "base/sjis.h"
#include "os/fd_io.h"

namespace raku {

std::string ToOsPath(std::string_view sjisPath) {
  std::string s;
  s.reserve(sjisPath.size());
  for (std::size_t i = 0; i < sjisPath.size();) {
    // CharLen gives the character's width, so a 0x5C trail byte is copied with its lead byte and
    // never becomes a separator.
    std::size_t len = CharLen(sjisPath, i);
    if (len == 1 && sjisPath[i] == '\\')
      s.push_back('/');
    else
      s.append(sjisPath.substr(i, len));
    i += len;
  }
  return SjisToUtf8(s);
}

std::string FromOsPath(std::string_view utf8Path) { return Utf8ToSjis(utf8Path); }

bool OsNameToSjis(std::string_view utf8Name, std::string& sjisName) {
  if (FirstMalformedUtf8(utf8Name) != std::string_view::npos) return false;
  std::size_t unconverted;
  std::string sjis = Utf8ToSjis(utf8Name, unconverted);
  // A non-npos position means some character had no Shift-JIS form. The round trip also refuses
  // any name whose conversion would come back as different UTF-8.
  if (unconverted != std::string_view::npos || ToOsPath(sjis) != utf8Name) return false;
  sjisName = std::move(sjis);
  return true;
}

bool FileExists(std::string_view sjisPath) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file counts, while folders and devices do
  // not.
  return stat(ToOsPath(sjisPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadFileBytes(std::string_view sjisPath, std::string& out) {
  int fd = open(ToOsPath(sjisPath).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Opening a folder read-only succeeds, so only fstat can refuse it.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return false;
  }
  // Pipes, FIFOs and devices have no size: read them to their end.
  std::string bytes;
  if (S_ISREG(st.st_mode)) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  // `out` is left untouched on every failure path.
  out = std::move(bytes);
  return true;
}

bool WriteFileBytes(std::string_view sjisPath, std::string_view bytes, bool append) {
  // Append mode has no O_CREAT, so appending to a missing file fails instead of creating it.
  int flags = append ? (O_WRONLY | O_APPEND) : (O_WRONLY | O_CREAT | O_TRUNC);
  int fd = open(ToOsPath(sjisPath).c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  if (!WriteAll(fd, bytes.data(), bytes.size())) {
    close(fd);
    return false;
  }
  // A delayed write error can surface only at close, so its result decides success.
  return close(fd) == 0;
}

std::string ScriptTextFromBytes(std::string_view bytes, std::vector<int>* lossyLines) {
  std::string text;
  std::vector<std::size_t> lost;
  std::string_view utf8;
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
    // The offsets in `lost` index into `utf8`, which starts after the byte-order mark.
    utf8 = bytes.substr(3);
    text = Utf8ToSjis(utf8, lost);
  } else if (IsUtf8WithNonAscii(bytes)) {
    utf8 = bytes;
    text = Utf8ToSjis(utf8, lost);
  } else {
    text = std::string(bytes);
  }
  if (lossyLines) {
    lossyLines->clear();
    // The line of each lost character, once per line (CR, LF and CR LF end lines).
    int line = 1;
    std::size_t at = 0;
    for (std::size_t offset : lost) {
      for (; at < offset; ++at)
        if (utf8[at] == '\n' || (utf8[at] == '\r' && (at + 1 >= utf8.size() || utf8[at + 1] != '\n'))) ++line;
      if (lossyLines->empty() || lossyLines->back() != line) lossyLines->push_back(line);
    }
  }
  std::vector<std::string> lines;
  // Rejoining puts CR LF between the lines SplitLines yields, whatever ended them before.
  SplitLines(text, lines);
  std::string joined;
  joined.reserve(text.size() + lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) joined += "\r\n";
    joined += lines[i];
  }
  return joined;
}

std::string FolderPart(std::string_view sjisPath) {
  std::size_t end = 0;
  // The loop steps by whole characters, so "dir/a.txt" gives end 4 and "dir/", and a trail byte
  // 0x5C is skipped.
  for (std::size_t i = 0; i < sjisPath.size(); i += CharLen(sjisPath, i))
    if (sjisPath[i] == '/' || sjisPath[i] == '\\') end = i + 1;
  return std::string(sjisPath.substr(0, end));
}

std::string CurrentFolder() {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return "./";
  std::string s = FromOsPath(buf);
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string AbsoluteFolder(std::string_view sjisPath) {
  std::string folder = FolderPart(sjisPath);
  std::string os = ToOsPath(folder.empty() ? std::string(".") : folder);
  char buf[PATH_MAX];
  std::string result;
  if (realpath(os.c_str(), buf))
    result = FromOsPath(buf);
  else
    result = folder.empty() ? CurrentFolder() : folder;
  if (result.empty() || result.back() != '/') result += '/';
  return result;
}

std::string CanonicalPath(std::string_view sjisPath) {
  std::string os = ToOsPath(sjisPath);
  if (os.empty() || os[0] != '/') os = ToOsPath(CurrentFolder()) + os;
  // Walk the components as the kernel would: while the path exists, each
  // step is resolved for real (links followed, ".." taken physically);
  // the missing rest is appended as written.
  std::string cur = "/";
  bool exists = true;
  char buf[PATH_MAX];
  std::size_t i = 0;
  // The <= lets the last component count even without a trailing "/".
  while (i <= os.size()) {
    std::size_t j = os.find('/', i);
    if (j == std::string::npos) j = os.size();
    std::string part = os.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    std::string next = cur == "/" ? "/" + part : cur + "/" + part;
    // For "/a/missing/../b" with only /a existing: "/a" resolves, "missing" fails and is kept,
    // ".." drops it back to "/a", and "b" is appended as written, giving "/a/b".
    if (exists && realpath(next.c_str(), buf)) {
      cur = buf;
      continue;
    }
    exists = false;
    if (part == "..") {
      std::size_t slash = cur.rfind('/');
      // A slash at 0 keeps "/", so ".." never climbs above the root.
      cur = slash == 0 ? "/" : cur.substr(0, slash);
    } else {
      cur = next;
    }
  }
  // realpath drops trailing separators, so a folder-style input gets its "/" back.
  bool folder = !sjisPath.empty() && (sjisPath.back() == '/' || sjisPath.back() == '\\');
  if (folder && cur.back() != '/') cur += '/';
  return FromOsPath(cur);
}

}  // namespace raku
