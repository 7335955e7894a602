// The security level and the write-access check that every command which
// writes or deletes calls first.
#include <cctype>
#include <fstream>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/raku.h"
#include "os/ini_file.h"
#include "os/ospath.h"
#include "os/platform.h"

namespace raku {

namespace {

// Takes whatever follows the folder part; this relies on FolderPart returning a prefix of `path`.
std::string FileNamePart(std::string_view path) {
  std::string folder = FolderPart(path);
  return std::string(path.substr(folder.size()));
}

}  // namespace

int TRakuBase::EffectiveSecurityLevel() {
  // A negative level means it has not been read yet; the first call reads it and stores it for
  // later calls.
  if (SecurityLevel >= 0) return SecurityLevel;
  std::string value;
  std::string beside = ScriptDir + "security.ini";
  std::string runtime = FromOsPath(ExecutableFolder()) + "security.ini";
  // A security.ini beside the script is looked up under the main script's file name, and one
  // beside the executable under its full path.
  if (FileExists(beside))
    value = ReadIniValue(beside, FileNamePart(MainPath), "security");
  else if (FileExists(runtime))
    value = ReadIniValue(runtime, MainPath, "security");
  // A missing file or value counts as "M"; "H" gives 2, "L" gives 0, anything else 1.
  char first = value.empty() ? 'M' : static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
  SecurityLevel = first == 'H' ? 2 : first == 'L' ? 0 : 1;
  return SecurityLevel;
}

bool TRakuBase::CheckWriteAccess(const std::string& path, const std::string& question) {
  int level = EffectiveSecurityLevel();
  if (level == 2) return true;
  std::string name = FileNamePart(path);
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "SECURITY.INI") {
    host.Message(RawText(Msg::SecurityIni), RawText(Msg::SecurityCaption));
    return true;
  }
  // Compare canonical paths: links and ".." resolved, so a path that leaves
  // the script's folder through either is outside it.
  std::string base = CanonicalPath(ScriptDir);
  if (base.empty() || base.back() != '/') base += '/';
  std::string target = CanonicalPath(path);
  // A path containing "*" never counts as inside the script folder, so it goes on to the level
  // check or the question.
  bool wildcard = path.find('*') != std::string::npos;
  if (!wildcard && target.compare(0, base.size(), base) == 0) return false;
  if (level == 0) return false;
  // Buttons 2 and 3 also store a new level, so later calls skip the question.
  switch (host.SelectButton(question, RawText(Msg::SecurityButtons))) {
    case 0:
      return false;
    case 2:
      SecurityLevel = 0;
      return false;
    case 3:
      SecurityLevel = 2;
      return true;
    default:
      return true;
  }
}

}  // namespace raku
