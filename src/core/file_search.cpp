/*
 * Resolves a name for reading by trying candidate paths in order; the first that stat finds, and
 * that is not a folder, wins.
 */
#include "core/file_search.h"

#include <sys/stat.h>

#include "core/raku.h"
#include "os/ospath.h"
#include "os/platform.h"

namespace raku {

namespace {

bool ExistsAsNonFolder(const std::string& sjisPath) {
  struct stat st;
  return stat(ToOsPath(sjisPath).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

std::string FindFileForReading(TRakuBase& r, const std::string& name) {
  // Empty names, names holding ':' and names led by a separator come back unsearched; the empty
  // test guards the read of name[0].
  if (name.empty() || name.find(':') != std::string::npos || IsFolderSeparator(name[0])) return name;
  const std::string candidates[] = {CurrentFolder() + name, r.ScriptDir + name, FromOsPath(ExecutableFolder()) + name,
                                    FolderPart(r.SourceName) + name};
  for (const std::string& c : candidates)
    if (ExistsAsNonFolder(c)) return c;
  return name;
}

std::string FindFileOrPacked(TRakuBase& r, const std::string& name) {
  std::string packed = r.FindPackedFile(name);
  // An empty answer means the program carries no such file.
  return packed.empty() ? FindFileForReading(r, name) : packed;
}

}  // namespace raku
