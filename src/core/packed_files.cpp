/*
 * Serves files from a pack. TPackedFiles wraps the pack reader, copies entries into the private
 * temporary folder, and on destruction deletes those copies and the pack itself when owned.
 * TRakuBase keeps one in PackReader, installed by InstallPackReader or LoadPackedScript. Without
 * it the other methods report nothing found. With it they read scripts, hand out extracted copies
 * by name, or give a descriptor to the whole container.
 */
#include "core/packed_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/errors.h"
#include "core/raku.h"
#include "os/appended_data.h"
#include "os/fd_io.h"
#include "os/ospath.h"
#include "os/temp_folder.h"

namespace raku {

namespace {

// A file name of the temporary folder for an entry: no folder part, no "."
// or ".." (an entry named "../x" must not land outside the folder).
std::string SafeEntryFileName(const std::string& sjisName) {
  std::string s;
  for (std::size_t i = 0; i < sjisName.size(); ++i) {
    char c = sjisName[i];
    bool single = CharLen(sjisName, i) == 1;
    if (single && (c == ':' || c == '\\' || c == '/'))
      s += "__";
    else
      s += c;
    // Keep a two-byte character whole: its trail byte may be 0x5C.
    if (CharLen(sjisName, i) == 2) s += sjisName[++i];
  }
  // An empty name, or one starting with a dot, gets a leading underscore: "../x" becomes "..__x"
  // and then "_..__x".
  if (s.empty() || s[0] == '.') s.insert(0, "_");
  return s;
}

}  // namespace

TPackedFiles::~TPackedFiles() {
  for (const std::string& f : extracted_) std::remove(f.c_str());
  if (owned_ && !reader_.Path().empty()) std::remove(reader_.Path().c_str());
}

bool TPackedFiles::Open(const std::string& osPath, bool owned, bool& badHeader) {
  owned_ = owned;
  if (reader_.Open(osPath, badHeader)) return true;
  // An owned pack that fails to open is deleted at once and stops being owned, so nothing removes
  // it later.
  if (owned) std::remove(osPath.c_str());
  owned_ = false;
  return false;
}

bool TPackedFiles::ExtractedCopy(const std::string& sjisName, std::string& osPath) {
  const std::string& folder = PrivateTempFolder();
  if (folder.empty()) return false;
  // Names are upper-cased before mapping, so entries that differ only in case share one copy. A
  // copy made earlier is returned without extracting again.
  std::string path = folder + ToOsPath(SafeEntryFileName(UpperCaseName(sjisName)));
  for (const std::string& f : extracted_) {
    if (f == path) {
      osPath = path;
      return true;
    }
  }
  std::string bytes;
  if (!reader_.Extract(sjisName, bytes)) return false;
  // O_EXCL refuses a file already standing at the path, so a copy this object did not make is
  // never overwritten or served.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = close(fd) == 0 && ok;
  // The path is recorded even when the write failed, because the file now exists and the
  // destructor must delete it.
  extracted_.push_back(path);
  if (!ok) return false;
  osPath = path;
  return true;
}

std::string TRakuBase::FindPackedFile(const std::string& name) {
  // An empty result means no pack holds the name. A name the pack has but cannot copy out raises a
  // script error instead.
  if (!PackReader || !PackReader->Has(name)) return "";
  std::string osPath;
  if (!PackReader->ExtractedCopy(name, osPath)) Fail(Msg::PackedFileFailed, {name});
  return FromOsPath(osPath);
}

bool TRakuBase::InstallPackReader(const std::string& osPath, bool owned) {
  auto store = std::make_unique<TPackedFiles>();
  bool badHeader;
  if (!store->Open(osPath, owned, badHeader)) return false;
  PackReader = std::move(store);
  return true;
}

bool TRakuBase::LoadScriptFromPackReader(const std::string& name) {
  std::string bytes;
  if (!PackReader || !PackReader->Reader().Extract(name, bytes)) return false;
  SetSource(name, ScriptTextFromBytes(bytes));
  return true;
}

int TRakuBase::CopyContainerTo() {
  if (!PackReader) return -1;
  std::string bytes;
  if (!ReadFileBytes(FromOsPath(PackReader->Reader().Path()), bytes)) return -1;
  // An unnamed file: it goes away with the last descriptor, so nothing is
  // left behind whichever process ends first.
  const std::string& folder = PrivateTempFolder();
  int fd = open(folder.empty() ? "/tmp" : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (!WriteAll(fd, bytes.data(), bytes.size())) {
    close(fd);
    return -1;
  }
  return fd;
}

bool TRakuBase::LoadPackedScript(const std::string& executableOsPath, std::string& error) {
  std::string data;
  if (!ReadAppendedData(executableOsPath, data)) return false;
  std::string copy = NewNumberedTempFile("TMP.TMP");
  if (copy.empty() || !WriteFileBytes(FromOsPath(copy), data) || !InstallPackReader(copy, true)) {
    if (!copy.empty()) std::remove(copy.c_str());
    error = Text(Msg::PackageExtractFailed, {FromOsPath(executableOsPath)});
    return false;
  }
  std::string bytes;
  // A pack without rakupo.rkp returns false with error left as given, and the reader stays
  // installed.
  if (!PackReader->Has("rakupo.rkp")) return false;
  if (!PackReader->Reader().Extract("rakupo.rkp", bytes)) {
    // The table names the script, but its bytes are not all there.
    error = Text(Msg::PackageExtractFailed, {FromOsPath(executableOsPath)});
    return false;
  }
  SetSource("rakupo.rkp", ScriptTextFromBytes(bytes));
  Start.fromPackage = true;
  return true;
}

}  // namespace raku
