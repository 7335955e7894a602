// Writing a new archive file from a list of files, in the format an
// archiver kind and extension stand for.
#pragma once
#include <string>
#include <vector>

#include "archive/archiver_kind.h"

namespace raku {

struct PackEntry {
  std::string name;    // Shift-JIS, "/" separators, as stored
  std::string osPath;  // the file on disk (UTF-8)
};

// Whether this build can create archives of the kind and extension.
bool CanCreate(ArchiverKind kind, const std::string& extension);

// Writes every entry into the new file `osTarget` (which the caller made and
// removes on failure). A failure raises the library's message.
void WriteArchive(ArchiverKind kind, const std::string& extension, const std::string& osTarget,
                  const std::vector<PackEntry>& entries);

}  // namespace raku
