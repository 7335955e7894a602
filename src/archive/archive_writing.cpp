// zip, 7z and the tar family through libarchive, CAB through libgcab, LHA
// through our own writer.
#include "archive/archive_writing.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "archive/cab_writing.h"
#include "archive/lha_writing.h"
#include "archive/utf8_locale.h"
#include "base/encoding.h"
#include "core/errors.h"

namespace raku {

namespace {

// The deleters free the writer and each entry on every way out of WriteArchive and WriteOne.
struct ArchiveCloser {
  void operator()(archive* a) const { archive_write_free(a); }
};
using WriteHandle = std::unique_ptr<archive, ArchiveCloser>;
struct EntryCloser {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

[[noreturn]] void FailLibrary(archive* a) {
  const char* message = archive_error_string(a);
  FailText(Utf8ToSjis(message ? message : "archive error"));
}

[[noreturn]] void FailFile(const std::string& osPath) { FailText(Utf8ToSjis(osPath + ": " + std::strerror(errno))); }

// The libarchive format (and filter) of a kind and extension; false when
// libarchive does not write it.
bool ConfigureWriter(archive* a, ArchiverKind kind, const std::string& ext) {
  int ok = ARCHIVE_OK;
  switch (kind) {
    case ArchiverKind::Zip:
      ok = archive_write_set_format_zip(a);
      // Names in Shift-JIS without the UTF-8 flag, as Japanese Windows
      // archivers write and read them.
      if (ok == ARCHIVE_OK) ok = archive_write_set_format_option(a, "zip", "hdrcharset", "CP932");
      break;
    case ArchiverKind::SevenZip:
      ok = archive_write_set_format_7zip(a);
      break;
    case ArchiverKind::Tar:
      if (ext == "tar")
        ok = archive_write_set_format_pax_restricted(a);
      else if (ext == "cpio")
        ok = archive_write_set_format_cpio_newc(a);
      else if (ext == "a" || ext == "lib")
        ok = archive_write_set_format_ar_svr4(a);
      else
        return false;
      break;
    case ArchiverKind::Tgz:
      ok = archive_write_set_format_pax_restricted(a);
      if (ok == ARCHIVE_OK) ok = archive_write_add_filter_gzip(a);
      break;
    case ArchiverKind::Bz2:
      ok = archive_write_set_format_pax_restricted(a);
      if (ok == ARCHIVE_OK) ok = archive_write_add_filter_bzip2(a);
      break;
    default:
      return false;
  }
  // Any format, option or filter call that fails ends with the library's message.
  if (ok != ARCHIVE_OK) FailLibrary(a);
  return true;
}

void WriteOne(archive* a, const PackEntry& item) {
  // Size, permissions and time are taken with fstat from the same open descriptor that is then
  // read, so they describe the file whose bytes are stored.
  int fd = open(item.osPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FailFile(item.osPath);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int error = errno;
    close(fd);
    // errno is restored after close, so FailFile reports the fstat error rather than anything
    // close left behind.
    errno = error;
    FailFile(item.osPath);
  }
  std::unique_ptr<archive_entry, EntryCloser> entry(archive_entry_new());
  // The entry name is given as UTF-8, and the zip "hdrcharset" option chooses how it is stored.
  archive_entry_copy_pathname(entry.get(), SjisToUtf8(item.name).c_str());
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  archive_entry_set_perm(entry.get(), st.st_mode & 0777);
  archive_entry_set_size(entry.get(), st.st_size);
  archive_entry_set_mtime(entry.get(), st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  // A warning from the header write is accepted. Only worse results fail.
  if (archive_write_header(a, entry.get()) < ARCHIVE_WARN) {
    close(fd);
    FailLibrary(a);
  }
  char buffer[65536];
  std::int64_t left = st.st_size;
  // Exactly the size already declared in the header is written. If the file grew, the last read is
  // cut at left. If it ended early, the loop fails.
  while (left > 0) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A file that shrank while it was packed cannot be stored as it was.
      int error = n < 0 ? errno : EIO;
      close(fd);
      errno = error;
      FailFile(item.osPath);
    }
    // Example: left is 100 and read returns 4096, so only 100 bytes are written.
    if (n > left) n = static_cast<ssize_t>(left);
    if (archive_write_data(a, buffer, static_cast<std::size_t>(n)) < 0) {
      close(fd);
      FailLibrary(a);
    }
    left -= n;
  }
  close(fd);
  // Runs after the descriptor is closed, so a failure here leaves no file open.
  if (archive_write_finish_entry(a) < ARCHIVE_WARN) FailLibrary(a);
}

}  // namespace

bool CanCreate(ArchiverKind kind, const std::string& ext) {
  switch (kind) {
    case ArchiverKind::Lha:
    case ArchiverKind::Zip:
    case ArchiverKind::Cab:
    case ArchiverKind::Tgz:
    case ArchiverKind::Bz2:
    case ArchiverKind::SevenZip:
      return true;
    case ArchiverKind::Tar:
      return ext == "tar" || ext == "cpio" || ext == "a" || ext == "lib";
    default:
      return false;
  }
}

void WriteArchive(ArchiverKind kind, const std::string& ext, const std::string& osTarget,
                  const std::vector<PackEntry>& entries) {
  // CAB and LHA return before the locale object and the libarchive writer are made.
  if (kind == ArchiverKind::Cab) return WriteCab(osTarget, entries);
  if (kind == ArchiverKind::Lha) return WriteLha(osTarget, entries);
  Utf8Locale utf8;
  WriteHandle a(archive_write_new());
  if (!ConfigureWriter(a.get(), kind, ext)) FailText("unsupported");
  if (archive_write_open_filename(a.get(), osTarget.c_str()) != ARCHIVE_OK) FailLibrary(a.get());
  for (const PackEntry& item : entries) WriteOne(a.get(), item);
  // Closing flushes buffered data and writes the archive's trailer, so a failure here also means
  // the file is incomplete.
  if (archive_write_close(a.get()) != ARCHIVE_OK) FailLibrary(a.get());
}

}  // namespace raku
