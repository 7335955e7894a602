// The command line of each archiver, as the archiver libraries of the
// original component took it. Nothing here runs it: the line is kept and
// shown when a command fails, so a script's author sees what the options
// came to.
#pragma once
#include <string>
#include <vector>

#include "archive/archive_options.h"
#include "archive/archiver_kind.h"

namespace raku {

enum class ArchiveOperation { Pack, Extract };

struct CommandLineInput {
  ArchiverKind kind = ArchiverKind::None;
  ArchiveOperation operation = ArchiveOperation::Pack;
  const TArchiverOptions* options = nullptr;
  std::string archive;             // Shift-JIS, as named
  std::string folder;              // base folder (pack) or destination (extract)
  std::vector<std::string> files;  // Shift-JIS, relative to the folder
};

// Command word first, then each piece as a blank followed by the piece.
// The user-options and user-file-list pieces (always empty here) are still
// appended, each leaving its blank. A folder gets a final separator.
std::string BuildCommandLine(const CommandLineInput& in);

// A file name as the ZIP libraries took it: a leading "-" as "[-]", every
// single-byte "\" as "/", every "[" as "[[]".
std::string ZipFileName(const std::string& sjisName);

}  // namespace raku
