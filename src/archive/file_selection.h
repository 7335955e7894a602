// Which files an archive command packs: the list lines expanded against
// the base folder, as the archive component did before handing the list to
// its archiver.
#pragma once
#include <string>
#include <vector>

#include "archive/archive_options.h"

namespace raku {

struct FileSelection {
  // Names relative to the base folder (absolute where a line was), with "/"
  // separators, sorted ignoring ASCII case, each once.
  std::vector<std::string> files;
  // Lines without "*" or "?" that selected no file.
  std::vector<std::string> missing;
  // Matching names that have no Shift-JIS form (shown with "?"), left out.
  std::vector<std::string> unconvertible;
};

// Expands `lines` (Shift-JIS, relative to `baseFolder`, which is "" for the
// working folder or ends in a separator). Options used: a (1 or more admits
// files whose names begin with "."), r (1 or more searches subfolders, 2 or
// more takes a line naming a folder as everything in it) and p (1 or more
// searches subfolders only for a mask with "*" or "?"). No list line selects
// "*.*" in the base folder. A symbolic link to a folder is never entered and
// no folder is searched twice, so a link loop ends; only plain files (or
// links to them) are selected. The working folder is never changed.
FileSelection SelectFiles(const std::vector<std::string>& lines, const std::string& baseFolder,
                          const TArchiverOptions& options);

}  // namespace raku
