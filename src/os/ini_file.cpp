/*
 * Reads and updates INI text held as Shift-JIS bytes. SplitIni cuts the text into lines that keep
 * their own line ends, so IniAssign can change or add key lines and join the rest back byte for
 * byte. Sections and keys are found by their first match, without ASCII case. WriteIniValues reads
 * the file, runs IniAssign and replaces the file whole, all under a lock on the file's folder.
 */
#include "os/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

#include "base/sjis.h"
#include "os/fd_io.h"
#include "os/ospath.h"

namespace raku {

namespace {

struct Line {
  std::string body;  // without its line end
  std::string end;   // "\r\n", "\n", "\r" or "" (the last line)
};

std::vector<Line> SplitIni(std::string_view text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    // A "\r\n" pair is one line end. Example: "a\r\nb" gives ("a", "\r\n") and ("b", ""). A text
    // ending in a line end gives no empty last line, and empty text gives no lines.
    std::size_t endLen = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    lines.push_back({std::string(text.substr(start, i - start)), std::string(text.substr(i, endLen))});
    i += endLen - 1;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back({std::string(text.substr(start)), ""});
  return lines;
}

// Equal without ASCII case; a two-byte character must match exactly (its
// trail byte may look like a letter).
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    // Character lengths come from a alone; as the sizes are equal, b is compared at the same
    // offsets.
    std::size_t len = CharLen(a, i);
    if (len == 2) {
      if (a.substr(i, 2) != b.substr(i, 2)) return false;
    } else if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
    i += len;
  }
  return true;
}

bool IsComment(std::string_view trimmed) { return !trimmed.empty() && trimmed[0] == ';'; }

// A section header's name, or false when the line is none.
bool SectionName(std::string_view body, std::string_view& name) {
  std::string_view t = TrimBlank(body);
  // Any line whose first non-blank character is "[" is a header; text after the "]" is ignored.
  if (t.empty() || t[0] != '[') return false;
  t.remove_prefix(1);
  std::size_t close = FindAtBoundary(t, "]");
  name = TrimBlank(t.substr(0, close));
  return true;
}

// A key line's key and value (both trimmed), or false.
bool KeyLine(std::string_view body, std::string_view& key, std::string_view& value) {
  std::string_view t = TrimBlank(body);
  if (t.empty() || IsComment(t)) return false;
  // The first "=" splits the line, so a value may hold further "=" signs.
  std::size_t eq = FindAtBoundary(t, "=");
  if (eq == std::string_view::npos) return false;
  key = TrimBlank(t.substr(0, eq));
  value = TrimBlank(t.substr(eq + 1));
  return true;
}

// The first section of this name: the index of its header, or npos.
std::size_t FindSection(const std::vector<Line>& lines, std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view name;
    // Only the first section of a name counts; a later duplicate is never read or changed.
    if (SectionName(lines[i].body, name) && SameName(name, section)) return i;
  }
  return std::string::npos;
}

std::size_t SectionEnd(const std::vector<Line>& lines, std::size_t header) {
  std::size_t i = header + 1;
  std::string_view name;
  while (i < lines.size() && !SectionName(lines[i].body, name)) ++i;
  return i;
}

std::size_t FindKey(const std::vector<Line>& lines, std::size_t header, std::string_view key) {
  std::size_t end = SectionEnd(lines, header);
  for (std::size_t i = header + 1; i < end; ++i) {
    std::string_view k, v;
    if (KeyLine(lines[i].body, k, v) && SameName(k, key)) return i;
  }
  return std::string::npos;
}

std::string FirstLine(std::string_view value) {
  // A value is cut at its first line break so that it can never add lines to the file.
  std::size_t cut = value.find_first_of("\r\n");
  return std::string(value.substr(0, cut));
}

}  // namespace

bool IniLookup(std::string_view text, std::string_view section, std::string_view key, std::string& value) {
  std::vector<Line> lines = SplitIni(text);
  std::size_t header = FindSection(lines, section);
  if (header == std::string::npos) return false;
  std::size_t at = FindKey(lines, header, key);
  if (at == std::string::npos) return false;
  std::string_view k, v;
  KeyLine(lines[at].body, k, v);
  // One pair of matching quotes is taken off: '"x"' gives x. A value that is a lone quote
  // character is kept.
  if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
  value = std::string(v);
  return true;
}

std::string IniAssign(std::string_view text, std::string_view section, const IniEntries& entries) {
  std::vector<Line> lines = SplitIni(text);
  std::size_t header = FindSection(lines, section);
  if (header == std::string::npos) {
    // A last line without a line end gets one, so the appended header starts a line of its own.
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = "\r\n";
    header = lines.size();
    lines.push_back({"[" + std::string(section) + "]", "\r\n"});
  }
  for (const auto& [key, rawValue] : entries) {
    std::string line = key + "=" + FirstLine(rawValue);
    // The key is looked up afresh for each entry, as insertions shift the indices. The header's
    // index stays valid because lines go in only after it. A key given twice lands on the line the
    // first one wrote, so the last value wins.
    std::size_t at = FindKey(lines, header, key);
    if (at != std::string::npos) {
      lines[at].body = std::move(line);
      continue;
    }
    // After the section's last line that is not blank.
    std::size_t last = header;
    // Blank lines before the next header stay below the new key; in an empty section the key
    // follows the header.
    for (std::size_t i = header + 1, end = SectionEnd(lines, header); i < end; ++i)
      if (!TrimBlank(lines[i].body).empty()) last = i;
    if (lines[last].end.empty()) lines[last].end = "\r\n";
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last) + 1, {std::move(line), "\r\n"});
  }
  std::string out;
  for (const Line& l : lines) out += l.body + l.end;
  return out;
}

bool ReadIniText(const std::string& sjisPath, std::string& text) {
  text.clear();
  if (ReadFileBytes(sjisPath, text)) return true;
  struct stat st;
  // A file that does not exist reads as empty text, so writing creates it; any other failure to
  // read is a failure.
  return stat(ToOsPath(sjisPath).c_str(), &st) != 0 && errno == ENOENT;
}

bool WriteIniValues(const std::string& sjisPath, std::string_view section, const IniEntries& entries) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target = ToOsPath(sjisPath);
  // Through a link to the file it names, so the link stays a link.
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    target = fs::weakly_canonical(target, ec);
    if (ec) return false;
  }
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // Writers of files in one folder take turns on the folder's lock; readers
  // need none, as the file is replaced whole by a rename.
  int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return false;
  struct FdCloser {
    int fd;
    ~FdCloser() { close(fd); }
  } folderCloser{folderFd};
  // The lock is held until folderCloser closes the descriptor on return, and the file is read
  // under it, so two writers cannot both start from the same old text and lose an update.
  while (flock(folderFd, LOCK_EX) != 0)
    if (errno != EINTR) return false;

  std::string text;
  if (!ReadIniText(FromOsPath(target.string()), text)) return false;
  std::string updated = IniAssign(text, section, entries);

  // A hidden name in the same folder keeps the rename on one file system, where it replaces the
  // target in one step.
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  mode_t mode;
  // An existing file keeps its permission bits; a new one gets 0666 less the umask, which is read
  // by setting it and putting it back.
  if (stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  // The data is synced before the rename; on any failure the temporary file is removed and the
  // target is left as it was.
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, updated.data(), updated.size()) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), target.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

std::string ReadIniValue(const std::string& path, const std::string& section, const std::string& key) {
  std::string text, value;
  // A missing file, section or key gives "", the same as an empty value.
  if (!ReadIniText(path, text) || !IniLookup(text, section, key, value)) return "";
  return value;
}

}  // namespace raku
