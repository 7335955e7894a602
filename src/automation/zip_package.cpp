/*
 * Moves a package between a zip file and a list of in-memory parts through libarchive. Reading
 * collects each regular-file entry's whole contents in the zip's order. Writing deflates the parts
 * into a temporary file beside the target, flushes it to disk and renames it over the target,
 * deleting the temporary file on any failure. Both report libarchive's message, or the system's
 * error text for file calls, in `error`.
 */
#include "automation/zip_package.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace raku {

namespace {

std::string ArchiveError(archive* a) {
  const char* m = archive_error_string(a);
  return m ? m : "unknown error";
}

}  // namespace

bool ReadZipPackage(const std::string& osPath, std::vector<PackagePart>& parts, std::string& error) {
  archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  if (archive_read_open_filename(a, osPath.c_str(), 65536) != ARCHIVE_OK) {
    error = ArchiveError(a);
    archive_read_free(a);
    return false;
  }
  archive_entry* entry = nullptr;
  int rc;
  while ((rc = archive_read_next_header(a, &entry)) == ARCHIVE_OK) {
    // Directories and links are skipped, so only entries with data become parts.
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    PackagePart part;
    const char* name = archive_entry_pathname(entry);
    part.name = name ? name : "";
    char buffer[65536];
    la_ssize_t n;
    while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0) part.data.append(buffer, static_cast<std::size_t>(n));
    if (n < 0) {
      error = ArchiveError(a);
      archive_read_free(a);
      return false;
    }
    parts.push_back(std::move(part));
  }
  // Any result other than ARCHIVE_EOF, warnings included, is a failure; parts already appended
  // stay in `parts`.
  if (rc != ARCHIVE_EOF) {
    error = ArchiveError(a);
    archive_read_free(a);
    return false;
  }
  archive_read_free(a);
  return true;
}

bool WriteZipPackage(const std::string& osPath, const std::vector<PackagePart>& parts, std::string& error) {
  std::string tempPath = osPath + ".XXXXXX";
  // mkstemp fills in the XXXXXX and opens the file; keeping it beside the target lets rename stay
  // on one file system.
  int fd = mkstemp(tempPath.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // mkstemp creates the file as 0600; this makes the renamed file readable like an ordinary one.
  fchmod(fd, 0644);
  archive* a = archive_write_new();
  bool ok = archive_write_set_format_zip(a) == ARCHIVE_OK &&
            archive_write_set_options(a, "zip:compression=deflate") == ARCHIVE_OK &&
            archive_write_open_fd(a, fd) == ARCHIVE_OK;
  std::time_t now = std::time(nullptr);
  for (std::size_t i = 0; ok && i < parts.size(); ++i) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, parts[i].name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(parts[i].data.size()));
    archive_entry_set_mtime(entry, now, 0);
    // An empty part writes only its header; otherwise every byte must be accepted in one call.
    ok = archive_write_header(a, entry) == ARCHIVE_OK &&
         (parts[i].data.empty() || archive_write_data(a, parts[i].data.data(), parts[i].data.size()) ==
                                       static_cast<la_ssize_t>(parts[i].data.size()));
    archive_entry_free(entry);
  }
  if (ok) ok = archive_write_close(a) == ARCHIVE_OK;
  if (!ok) error = ArchiveError(a);
  archive_write_free(a);
  // The data must reach disk before the rename makes it the target.
  if (ok && fsync(fd) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (ok && std::rename(tempPath.c_str(), osPath.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) unlink(tempPath.c_str());
  return ok;
}

}  // namespace raku
