/*
 * Extracts archives through libarchive in two passes over the same file. CheckEntries reads every
 * header and rejects unsafe names and link targets without writing anything. ExtractArchive then
 * reopens the archive and makes folders, hard links, symbolic links and regular files under the
 * destination. Entry names are turned into cleaned Shift-JIS with "/" separators, split by Parts,
 * and mapped to OS paths with ToOsPath only at the point of writing. ProbeExecutable reuses the
 * reader setup to find which format a file holds. Each Fail helper is [[noreturn]], so a failure
 * ends the current step at once.
 */
#include "archive/archive_reading.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "archive/utf8_locale.h"
#include "base/encoding.h"
#include "base/sjis.h"
#include "core/errors.h"
#include "os/fd_io.h"
#include "os/file_ops.h"
#include "os/ospath.h"

namespace raku {

namespace {

// The handles own their reader, so it is freed on every way out of OpenReader, CheckEntries,
// ExtractArchive and ProbeExecutable.
struct ReadCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ReadHandle = std::unique_ptr<archive, ReadCloser>;

// The library's message is taken as UTF-8 and converted. A null message becomes a fixed text.
[[noreturn]] void FailLibrary(archive* a) {
  const char* message = archive_error_string(a);
  FailText(Utf8ToSjis(message ? message : "archive error"));
}

[[noreturn]] void FailPath(const std::string& osPath, int error) {
  FailText(Utf8ToSjis(osPath + ": " + std::strerror(error)));
}

[[noreturn]] void FailOutside(std::string_view shownName) { Fail(Msg::ArchiveEntryOutside, {shownName}); }

// The readers of a kind. `rawToo`: a single compressed file (no archive
// inside) is read as one entry.
void ConfigureReader(archive* a, ArchiverKind kind, bool rawToo) {
  // None, Arj and Bga have no case, so no format is registered for them.
  switch (kind) {
    case ArchiverKind::Lha:
      archive_read_support_format_lha(a);
      // Names in LHA archives are Shift-JIS, as Japanese archivers write them.
      archive_read_set_format_option(a, "lha", "hdrcharset", "CP932");
      break;
    case ArchiverKind::Zip:
      archive_read_support_format_zip_seekable(a);
      break;
    case ArchiverKind::Cab:
      archive_read_support_format_cab(a);
      break;
    case ArchiverKind::Rar:
      archive_read_support_format_rar(a);
      archive_read_support_format_rar5(a);
      break;
    case ArchiverKind::SevenZip:
      archive_read_support_format_7zip(a);
      break;
    case ArchiverKind::Tar:
    case ArchiverKind::Tgz:
    case ArchiverKind::Bz2:
      archive_read_support_format_tar(a);
      archive_read_support_format_cpio(a);
      archive_read_support_format_ar(a);
      archive_read_support_filter_all(a);
      // The raw format takes a plain compressed stream as one entry. ProbeExecutable passes false,
      // so a file that is not an archive is not claimed as raw.
      if (rawToo) archive_read_support_format_raw(a);
      break;
    default:
      break;
  }
}

ReadHandle OpenReader(ArchiverKind kind, const std::string& osPath, bool rawToo) {
  ReadHandle a(archive_read_new());
  ConfigureReader(a.get(), kind, rawToo);
  if (archive_read_open_filename(a.get(), osPath.c_str(), 65536) != ARCHIVE_OK) FailLibrary(a.get());
  return a;
}

// The next entry, or null at the end; a damaged archive fails.
archive_entry* NextEntry(archive* a) {
  archive_entry* e = nullptr;
  int rc = archive_read_next_header(a, &e);
  if (rc == ARCHIVE_EOF) return nullptr;
  // Results below ARCHIVE_WARN are failures and end with the library's message. A warning still
  // returns the entry.
  if (rc < ARCHIVE_WARN) FailLibrary(a);
  return e;
}

std::vector<std::string> Parts(std::string_view name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Steps one whole character at a time, so the second byte of a Shift-JIS character is never
  // tested as a separator. The final pass at i == size adds the last part. Example: "a//b" gives
  // "a", "" and "b", and "" gives one empty part.
  for (std::size_t i = 0; i <= name.size(); i += i < name.size() ? CharLen(name, i) : 1) {
    if (i == name.size() || name[i] == '/') {
      parts.emplace_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool HasDriveLetter(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// What one entry is, read in the first pass.
struct PlannedEntry {
  std::string name;   // cleaned, Shift-JIS
  std::string shown;  // as stored, for messages
};

// The name an entry gets: the stored one cleaned, or for a single
// compressed file the archive's name less its extension.
std::string EntryName(archive* a, archive_entry* e, const ExtractRequest& request, std::string& shown) {
  // A stream read by the raw format has no stored name. "data.gz" becomes "data", and ".gz" keeps
  // its name because its dot is at position 0.
  if (archive_format(a) == ARCHIVE_FORMAT_RAW) {
    std::string base = LastName(request.archiveName);
    std::size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    shown = base;
    return base;
  }
  const char* stored = archive_entry_pathname(e);
  // Falls back to the UTF-8 form when the plain form is null. If both are null, the name is empty
  // and EntryNameIsSafe rejects it.
  if (!stored) stored = archive_entry_pathname_utf8(e);
  shown = StoredNameToSjis(stored ? stored : "");
  return CleanEntryName(shown);
}

bool IsLink(archive_entry* e) { return archive_entry_filetype(e) == AE_IFLNK; }

// The first pass: every name and link target checked, nothing written.
void CheckEntries(const ExtractRequest& request) {
  ReadHandle a = OpenReader(request.kind, request.osArchive, true);
  while (archive_entry* e = NextEntry(a.get())) {
    // Raw format with no decompression filter beyond the first one means nothing in the file was
    // recognised, so it fails here rather than being extracted as a copy of itself.
    if (archive_format(a.get()) == ARCHIVE_FORMAT_RAW && archive_filter_count(a.get()) <= 1)
      FailText(Utf8ToSjis("Unrecognized archive format"));
    std::string shown;
    std::string name = EntryName(a.get(), e, request, shown);
    if (!EntryNameIsSafe(name)) FailOutside(shown);
    // A link is judged from where it will actually land. Without folders, "a/b/l" is placed as its
    // last name.
    std::string placed = request.keepFolders ? name : LastName(name);
    if (IsLink(e)) {
      const char* target = archive_entry_symlink(e);
      if (!target || !LinkTargetIsSafe(placed, StoredNameToSjis(target))) FailOutside(shown);
    }
    // A hard-link target names another entry, so it must pass the same test as an entry name.
    if (const char* hard = archive_entry_hardlink(e)) {
      std::string target = CleanEntryName(StoredNameToSjis(hard));
      if (!EntryNameIsSafe(target)) FailOutside(shown);
    }
  }
}

// Makes the folders above `name` inside `osDest`; none of them may be a
// symbolic link or a file.
void MakeParents(const std::string& osDest, const std::vector<std::string>& parts, std::string_view shown) {
  // Only the parts before the last are folders. Example: "a/b/c.txt" checks or makes dest/a and
  // then dest/a/b. lstat looks at each folder itself rather than what it points to, so an existing
  // symbolic link on the way fails as an entry outside the destination.
  std::string path = osDest;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    path += "/" + ToOsPath(parts[i]);
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
      if (S_ISLNK(st.st_mode)) FailOutside(shown);
      if (!S_ISDIR(st.st_mode)) FailPath(path, ENOTDIR);
    } else if (errno != ENOENT || mkdir(path.c_str(), 0777) != 0) {
      FailPath(path, errno);
    }
  }
}

// Clears the way for a new file or link: an existing file or link goes
// (extraction replaces files), a folder stays and fails.
void RemoveExisting(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) FailPath(path, EISDIR);
  // unlink removes a symbolic link itself, never what it points to.
  if (unlink(path.c_str()) != 0) FailPath(path, errno);
}

void WriteFileData(archive* a, archive_entry* e, const std::string& path) {
  // Only the permission bits are kept. An entry with no bits recorded gets 0644.
  mode_t perm = archive_entry_perm(e) & 0777;
  if (perm == 0) perm = 0644;
  // RemoveExisting has just cleared the path, so O_EXCL and O_NOFOLLOW make the open fail if
  // anything appears there in between, including a link.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, perm);
  if (fd < 0) FailPath(path, errno);
  const void* block;
  std::size_t size;
  la_int64_t offset;
  int rc;
  std::int64_t end = 0;
  while ((rc = archive_read_data_block(a, &block, &size, &offset)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
    // A block that does not start where the last one ended jumps over a hole. Example: a block of
    // 4096 bytes at offset 0, then one at 65536, seeks to 65536 before writing.
    if (offset != end && lseek(fd, offset, SEEK_SET) < 0) {
      int error = errno;
      close(fd);
      FailPath(path, error);
    }
    if (!WriteAll(fd, static_cast<const char*>(block), size)) {
      int error = errno;
      close(fd);
      FailPath(path, error);
    }
    end = offset + static_cast<std::int64_t>(size);
  }
  if (rc != ARCHIVE_EOF) {
    close(fd);
    FailLibrary(a);
  }
  // A sparse file's hole at its end.
  if (archive_entry_size_is_set(e) && archive_entry_size(e) > end) {
    if (ftruncate(fd, archive_entry_size(e)) != 0) {
      int error = errno;
      close(fd);
      FailPath(path, error);
    }
  }
  if (archive_entry_mtime_is_set(e)) {
    struct timespec times[2];
    // UTIME_OMIT leaves the access time unchanged, and only the modification time is set.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = archive_entry_mtime(e);
    times[1].tv_nsec = archive_entry_mtime_nsec(e);
    futimens(fd, times);
  }
  if (close(fd) != 0) FailPath(path, errno);
}

// An existing folder is accepted as it is. lstat makes a symbolic link to a folder count as "not a
// folder", which fails with EEXIST.
void MakeFolder(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) FailPath(path, EEXIST);
    return;
  }
  if (mkdir(path.c_str(), 0777) != 0) FailPath(path, errno);
}

// An existing destination must be a folder. A missing one is made together with its parents.
void PrepareDestination(const std::string& osDest, const std::string& shownDest) {
  FileFacts facts;
  if (QueryFile(osDest, facts)) {
    if (!facts.folder) Fail(Msg::ArchiveDestinationNotFolder, {shownDest});
    return;
  }
  if (!MakeFolders(osDest)) FailPath(osDest, errno);
}

}  // namespace

std::string StoredNameToSjis(std::string_view stored) {
  // Well-formed UTF-8 is converted. Other bytes are kept as they are, on the assumption that they
  // are already Shift-JIS.
  return IsWellFormedUtf8(stored) ? Utf8ToSjis(stored) : std::string(stored);
}

std::string CleanEntryName(std::string_view sjisName) {
  std::string slashed = SlashSeparated(sjisName);
  // The leading "/" is kept so that EntryNameIsSafe can still see an absolute name. Example:
  // "/./x//y" becomes "/x/y", and "./a/" becomes "a".
  std::string out = !slashed.empty() && slashed[0] == '/' ? "/" : "";
  for (const std::string& part : Parts(slashed)) {
    if (part.empty() || part == ".") continue;
    if (!out.empty() && out.back() != '/') out += '/';
    out += part;
  }
  return out;
}

bool EntryNameIsSafe(std::string_view name) {
  if (name.empty() || name[0] == '/' || HasDriveLetter(name)) return false;
  for (const std::string& part : Parts(name))
    if (part == "..") return false;
  return true;
}

bool LinkTargetIsSafe(std::string_view entry, std::string_view target) {
  std::string slashed = SlashSeparated(target);
  if (slashed.empty() || slashed[0] == '/' || HasDriveLetter(slashed)) return false;
  // depth starts at the number of folders above the link. Example: for entry "a/b/l" depth is 2.
  // The target "../../x" goes to 1, then 0, then 1 and is accepted. "../../../x" drops below 0 and
  // fails, even if later parts would climb back.
  std::vector<std::string> entryParts = Parts(CleanEntryName(entry));
  long depth = static_cast<long>(entryParts.size()) - 1;
  for (const std::string& part : Parts(slashed)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (--depth < 0) return false;
    } else {
      ++depth;
    }
  }
  return true;
}

void ExtractArchive(const ExtractRequest& request) {
  Utf8Locale utf8;
  // The check pass runs first, so a bad entry anywhere in the archive fails before any folder or
  // file is written. The archive is then opened a second time for writing.
  CheckEntries(request);
  // Trailing slashes are trimmed, but a lone "/" stays as it is.
  std::string osDest = request.destination.empty() ? "." : ToOsPath(request.destination);
  while (osDest.size() > 1 && osDest.back() == '/') osDest.pop_back();
  PrepareDestination(osDest, request.destination);
  ReadHandle a = OpenReader(request.kind, request.osArchive, true);
  while (archive_entry* e = NextEntry(a.get())) {
    std::string shown;
    std::string name = EntryName(a.get(), e, request, shown);
    bool folder = archive_entry_filetype(e) == AE_IFDIR;
    if (!request.keepFolders) {
      // Without folders, folder entries are skipped and every name is flattened. Two entries with
      // the same last name both land on one path, and the later one replaces the earlier.
      if (folder) continue;
      name = LastName(name);
    }
    std::vector<std::string> parts = Parts(name);
    MakeParents(osDest, parts, shown);
    std::string path = osDest + "/" + ToOsPath(name);
    if (folder) {
      MakeFolder(path);
    } else if (const char* hard = archive_entry_hardlink(e)) {
      std::string target = CleanEntryName(StoredNameToSjis(hard));
      // The target is flattened the same way its own entry was, so the link points where that
      // entry was written. link fails if the target has not been written yet.
      if (!request.keepFolders) target = LastName(target);
      RemoveExisting(path);
      if (link((osDest + "/" + ToOsPath(target)).c_str(), path.c_str()) != 0) FailPath(path, errno);
    } else if (IsLink(e)) {
      RemoveExisting(path);
      // The target is passed exactly as stored. CheckEntries checked its Shift-JIS form with
      // LinkTargetIsSafe.
      if (symlink(archive_entry_symlink(e), path.c_str()) != 0) FailPath(path, errno);
    } else if (archive_entry_filetype(e) == AE_IFREG) {
      RemoveExisting(path);
      WriteFileData(a.get(), e, path);
    }
    // Devices, FIFOs and sockets are not made.
  }
}

ArchiverKind ProbeExecutable(const std::string& osPath) {
  // Kinds are tried in the listed order, and the first whose reader opens the file and reads a
  // header wins.
  Utf8Locale utf8;
  for (ArchiverKind kind :
       {ArchiverKind::Lha, ArchiverKind::Cab, ArchiverKind::Zip, ArchiverKind::Rar, ArchiverKind::Tar}) {
    ReadHandle a(archive_read_new());
    ConfigureReader(a.get(), kind, false);
    // Opening reads the start of the file: a format that does not claim it fails here.
    if (archive_read_open_filename(a.get(), osPath.c_str(), 65536) != ARCHIVE_OK) continue;
    archive_entry* e = nullptr;
    // ARCHIVE_OK and ARCHIVE_WARN both count as a readable first header.
    if (archive_read_next_header(a.get(), &e) >= ARCHIVE_WARN) return kind;
  }
  return ArchiverKind::None;
}

}  // namespace raku
