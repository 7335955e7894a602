/*
 * Keeps a received file under a hidden temporary name beside its target until Commit renames it
 * onto the target. Open creates the temporary, Write appends and latches any failure, and Commit
 * closes and renames. The destructor closes and unlinks anything never committed. Calls go Open,
 * then Write any number of times, then Commit or CommitAs.
 */
#include "net/partial_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "os/fd_io.h"
#include "os/file_ops.h"
#include "os/ospath.h"

namespace raku {

PartialFile::PartialFile(std::string target) : target_(ToOsPath(target)) {}

PartialFile::~PartialFile() {
  if (fd_ >= 0) close(fd_);
  if (!temp_.empty()) unlink(temp_.c_str());
}

bool PartialFile::Open() {
  // For "dir/a.txt" the pattern is "dir/.a.txt.part-XXXXXX". A bare name gives
  // ".a.txt.part-XXXXXX", so the temporary always shares the target's folder.
  std::size_t slash = target_.rfind('/');
  std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  std::string pattern = folder + "." + name + ".part-XXXXXX";
  fd_ = mkstemp(pattern.data());
  if (fd_ < 0) return false;
  temp_ = pattern;
  // A new file gets the mode any created file would (mkstemp makes it 0600).
  mode_t mask = umask(0);
  // umask can only be read by setting it, so the old mask is put straight back.
  umask(mask);
  fchmod(fd_, 0666 & ~mask);
  return true;
}

bool PartialFile::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  if (!WriteAll(fd_, bytes.data(), bytes.size())) failed_ = true;
  return !failed_;
}

bool PartialFile::Commit(bool replace) {
  if (temp_.empty() || failed_) return false;
  if (fd_ >= 0) {
    bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!closed) {
      failed_ = true;
      return false;
    }
  }
  bool moved = replace ? std::rename(temp_.c_str(), target_.c_str()) == 0 : RenameNoReplace(temp_, target_);
  if (moved) temp_.clear();
  return moved;
}

bool PartialFile::CommitAs(std::string target) {
  target_ = ToOsPath(target);
  return Commit(false);
}

}  // namespace raku
