// The archive component: one archive file, the archiver its name chose,
// the options, and the command line of the last operation (kept for the
// failure messages). A fresh one serves each command.
#pragma once
#include <string>
#include <vector>

#include "archive/archive_options.h"
#include "archive/archiver_kind.h"
#include "archive/command_line.h"
#include "archive/file_selection.h"

namespace raku {

class TArchiveFile {
 public:
  // Chooses the archiver by the name's extension (an ".exe" is looked
  // into). A ".gca" name fails at once; any other unknown one leaves no
  // archiver, and the operation fails. `osPath` is where the file is.
  void SetFileName(const std::string& sjisName, const std::string& osPath);

  // Packs the selected files (relative to `baseFolder`) into a new archive
  // that replaces the old one only when it is complete. The archive itself
  // is never packed; a selection of no files fails.
  void Pack(const FileSelection& selection, const std::string& baseFolder, const TArchiverOptions& packOptions);
  // Extracts everything into the folder `destination`.
  void Extract(const std::string& destination);

  TArchiverOptions Options;
  std::string CommandLine;  // the last one built ("" before any)
  ArchiverKind Kind = ArchiverKind::None;

 private:
  void CheckHandled(bool creating) const;
  CommandLineInput LineInput(ArchiveOperation operation, const TArchiverOptions& options,
                             const std::string& folder) const;
  std::string fileName_;
  std::string osPath_;
  std::string extension_;
};

}  // namespace raku
