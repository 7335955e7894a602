#include "os/shared_block.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/hex_name.h"

namespace raku {

namespace {

// A name longer than this many bytes is replaced by a hash of it.
constexpr std::size_t kLongestHexName = 100;

bool SameObject(int fd, const std::string& systemName) {
  int again = shm_open(systemName.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (again < 0) return false;
  struct stat a, b;
  bool same = fstat(fd, &a) == 0 && fstat(again, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  close(again);
  return same;
}

}  // namespace

std::string SharedBlock::SystemName(const std::string& name) {
  std::string prefix = "/rakupo-" + std::to_string(getuid()) + "-";
  if (name.size() * 2 <= kLongestHexName) return prefix + HexOf(name);
  char hash[32];
  std::snprintf(hash, sizeof hash, "h%016llx-%zu", static_cast<unsigned long long>(StableHash(name)), name.size());
  return prefix + hash;
}

SharedBlock::~SharedBlock() { Close(); }

bool SharedBlock::Open(const std::string& name) {
  Close();
  systemName_ = SystemName(name);
  // The last holder of a block may remove it between our opening and our
  // lock; then the name is opened again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd = shm_open(systemName_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st;
    // A block of another user, or one others may touch, is not ours to use.
    if (fstat(fd, &st) != 0 || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
      close(fd);
      return false;
    }
    int rc;
    while ((rc = flock(fd, LOCK_SH)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
      close(fd);
      return false;
    }
    if (!SameObject(fd, systemName_)) {
      close(fd);
      continue;
    }
    if ((st.st_size < static_cast<off_t>(kSize) && ftruncate(fd, kSize) != 0)) {
      close(fd);
      return false;
    }
    void* data = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
      close(fd);
      return false;
    }
    fd_ = fd;
    data_ = data;
    return true;
  }
  return false;
}

void SharedBlock::Write(const std::string& bytes) {
  if (!data_) return;
  std::memcpy(data_, bytes.data(), bytes.size() < kSize ? bytes.size() : kSize);
}

std::string SharedBlock::Read() const {
  if (!data_) return std::string(kSize, '\0');
  return std::string(static_cast<const char*>(data_), kSize);
}

void SharedBlock::Close() {
  if (data_) munmap(data_, kSize);
  data_ = nullptr;
  if (fd_ < 0) return;
  // No other holder: the block goes, as a mapping does when its last
  // handle closes. The name is removed while we hold the exclusive lock, so
  // a process that opened it meanwhile sees the change and opens anew.
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0 && SameObject(fd_, systemName_)) shm_unlink(systemName_.c_str());
  close(fd_);
  fd_ = -1;
}

}  // namespace raku
