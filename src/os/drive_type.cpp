/*
 * Classifies the storage under a path by finding, in mountinfo text, the longest mount point that
 * holds the path. That mount's file-system type is mapped to a kind, and paths under /media/ or
 * /run/media/ count as removable when no type matches. QueryDriveKind resolves the path with
 * realpath first, so links and ".." cannot mislead the prefix match.
 */
#include "os/drive_type.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace raku {

namespace {

// Mount points escape blanks, tabs, line breaks and backslashes as \ooo.
std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Only a backslash followed by three octal digits, the first 0-3, is decoded; "\040" becomes a
    // blank (4*8 = 32).
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' && s[i + 2] <= '7' &&
        s[i + 3] >= '0' && s[i + 3] <= '7') {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    std::size_t j = line.find(' ', i);
    if (j == std::string_view::npos) j = line.size();
    // Consecutive blanks give empty pieces, which are skipped.
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

bool Holds(std::string_view mountPoint, std::string_view path) {
  if (path.compare(0, mountPoint.size(), mountPoint) != 0) return false;
  // The match needs a slash boundary: "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab", and "/" holds
  // every absolute path.
  return path.size() == mountPoint.size() || mountPoint == "/" || path[mountPoint.size()] == '/';
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

DriveKind ClassifyMount(std::string_view mountinfo, std::string_view canonicalPath) {
  std::string best, type;
  bool found = false;
  std::size_t i = 0;
  while (i < mountinfo.size()) {
    std::size_t j = mountinfo.find('\n', i);
    if (j == std::string_view::npos) j = mountinfo.size();
    std::vector<std::string_view> f = Fields(mountinfo.substr(i, j - i));
    i = j + 1;
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::size_t dash = 6;
    while (dash < f.size() && f[dash] != "-") ++dash;
    // The "-" comes after a variable number of optional fields, so it is searched from field 6.
    // Lines without it, or without a type after it, are skipped.
    if (f.size() < 5 || dash + 1 >= f.size()) continue;
    std::string point = Unescape(f[4]);
    // Only shorter points are skipped, so a later line for an equally long point replaces the
    // earlier one.
    if (!Holds(point, canonicalPath) || (found && point.size() < best.size())) continue;
    best = point;
    type = std::string(f[dash + 1]);
    found = true;
  }
  static const char* const kRemote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs"};
  for (const char* t : kRemote)
    if (type == t) return DriveKind::Remote;
  if (type == "iso9660" || type == "udf") return DriveKind::CdRom;
  if (type == "tmpfs" || type == "ramfs") return DriveKind::RamDisk;
  if (StartsWith(canonicalPath, "/media/") || StartsWith(canonicalPath, "/run/media/")) return DriveKind::Removable;
  return DriveKind::Fixed;
}

DriveKind QueryDriveKind(const std::string& osPath) {
  char buf[PATH_MAX];
  if (osPath.empty() || !realpath(osPath.c_str(), buf)) return DriveKind::Missing;
  std::ifstream in("/proc/self/mountinfo");
  std::ostringstream text;
  text << in.rdbuf();
  return ClassifyMount(text.str(), buf);
}

}  // namespace raku
