/*
 * Carries one archive through packing or extracting. SetFileName picks the archiver kind from the
 * extension; Pack or Extract then checks that the kind is handled and records the command line the
 * archiver would get, for the failure messages. The work itself goes to WriteArchive or
 * ExtractArchive. Packing writes to a temporary file in the same folder and renames it over the
 * target, so a failure leaves the old archive as it was.
 */
#include "archive/archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "archive/archive_reading.h"
#include "archive/archive_writing.h"
#include "archive/command_line.h"
#include "base/encoding.h"
#include "base/sjis.h"
#include "core/errors.h"
#include "os/file_ops.h"
#include "os/ospath.h"

namespace raku {

namespace {

// The folder as the command line shows it: the working folder for "".
std::string ShownFolder(const std::string& folder) { return folder.empty() ? CurrentFolder() : folder; }

// A new empty file beside `osPath` (same file system, so it can be renamed
// over it), readable as a newly made file would be.
std::string NewFileBeside(const std::string& osPath) {
  // When there is no slash, rfind gives npos and npos + 1 wraps to 0, so the folder is empty and
  // the file is made in the working folder.
  std::string folder = osPath.substr(0, osPath.rfind('/') + 1);
  std::string pattern = folder + ".rakupo-archive-XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) FailText(Utf8ToSjis(pattern + ": " + std::strerror(errno)));
  // The umask can only be read by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the file gets 0644 rather than mkstemp's 0600.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  return pattern;
}

// The same device and inode mean the same file even when it is reached by another path.
bool SameFile(const struct stat& a, const std::string& osPath) {
  struct stat b;
  return stat(osPath.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void TArchiveFile::SetFileName(const std::string& sjisName, const std::string& osPath) {
  fileName_ = sjisName;
  osPath_ = osPath;
  extension_ = ArchiveExtension(sjisName);
  if (extension_ == "gca") Fail(Msg::ArchiveFormatGca);
  // An .exe may be a self-extracting archive. Only a regular file is probed; a missing path or a
  // folder leaves no archiver.
  if (extension_ == "exe") {
    FileFacts facts;
    Kind = QueryFile(osPath, facts) && facts.regular ? ProbeExecutable(osPath) : ArchiverKind::None;
  } else {
    Kind = KindOfExtension(extension_);
  }
}

CommandLineInput TArchiveFile::LineInput(ArchiveOperation operation, const TArchiverOptions& options,
                                         const std::string& folder) const {
  CommandLineInput in;
  in.kind = Kind;
  in.operation = operation;
  in.options = &options;
  in.archive = fileName_;
  in.folder = ShownFolder(folder);
  return in;
}

void TArchiveFile::CheckHandled(bool creating) const {
  if (Kind == ArchiverKind::None) Fail(Msg::ArchiveFormatUnknown);
  if (creating && (Kind == ArchiverKind::Arj || Kind == ArchiverKind::Rar)) Fail(Msg::ArchiveCreateNotSupported);
  // No library on Linux reads or writes these.
  if (Kind == ArchiverKind::Arj || Kind == ArchiverKind::Bga)
    Fail(Msg::ArchiverMissing, {Sj(KindDescription(Kind)), KindLibraryName(Kind)});
  if (creating && !CanCreate(Kind, extension_)) Fail(Msg::ArchiveCreateNotSupported);
}

void TArchiveFile::Pack(const FileSelection& selection, const std::string& baseFolder,
                        const TArchiverOptions& packOptions) {
  CheckHandled(true);
  if (Kind == ArchiverKind::Lha && !packOptions.Given("jso")) Fail(Msg::LhaJsoMissing);
  CommandLineInput in = LineInput(ArchiveOperation::Pack, packOptions, baseFolder);
  in.files = selection.files;
  // Set before the checks below, so a failure from them can show this command line.
  CommandLine = BuildCommandLine(in);
  if (!selection.missing.empty()) Fail(Msg::FileMissing, {selection.missing.front()});

  struct stat old;
  bool oldExists = stat(osPath_.c_str(), &old) == 0;
  std::vector<PackEntry> entries;
  for (const std::string& file : selection.files) {
    bool absolute = !file.empty() && file[0] == '/';
    std::string osFile = ToOsPath(absolute ? file : SlashSeparated(baseFolder) + file);
    // Skips the archive itself when the selection includes it, so it is never packed into its own
    // replacement.
    if (oldExists && SameFile(old, osFile)) continue;
    std::string stored = file;
    while (!stored.empty() && stored[0] == '/') stored.erase(0, 1);
    entries.push_back({stored, osFile});
  }
  // As the archivers did: nothing selected makes no archive (an empty CAB could not even be read).
  if (entries.empty()) Fail(Msg::ArchiveNothingToPack);
  std::string temp = NewFileBeside(osPath_);
  try {
    WriteArchive(Kind, extension_, temp, entries);
  } catch (...) {
    std::remove(temp.c_str());
    throw;
  }
  if (std::rename(temp.c_str(), osPath_.c_str()) != 0) {
    // Keeps errno, since remove below may overwrite it.
    int error = errno;
    std::remove(temp.c_str());
    FailText(Utf8ToSjis(osPath_ + ": " + std::strerror(error)));
  }
}

void TArchiveFile::Extract(const std::string& destination) {
  CheckHandled(false);
  if (Kind == ArchiverKind::Lha && !Options.Given("jse")) Fail(Msg::LhaJseMissing);
  if (Kind == ArchiverKind::Lha && !Options.Given("jso")) Fail(Msg::LhaJsoMissing);
  CommandLine = BuildCommandLine(LineInput(ArchiveOperation::Extract, Options, destination));
  FileFacts facts;
  // A missing path or a folder fails as a missing file; CommandLine is already set by then.
  if (!QueryFile(osPath_, facts) || facts.folder) Fail(Msg::FileMissing, {fileName_});
  ExtractRequest request;
  request.kind = Kind;
  request.osArchive = osPath_;
  request.archiveName = fileName_;
  request.destination = destination;
  // Any nonzero x keeps the stored folder paths when extracting.
  request.keepFolders = Options.Get("x") != 0;
  ExtractArchive(request);
}

}  // namespace raku
