// A named block of 256 bytes shared by the processes of one user, standing
// in for the platform's named file mapping: POSIX shared memory named after
// the user and the name's bytes. Such a block would outlive its processes,
// so each holder keeps a shared lock on it and the last one to let go (the
// one that gets the exclusive lock at once) removes it.
#pragma once
#include <cstddef>
#include <string>

namespace raku {

class SharedBlock {
 public:
  static constexpr std::size_t kSize = 256;

  SharedBlock() = default;
  ~SharedBlock();
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;

  // Opens or creates the block of this name (any bytes, any length); false
  // when the system refuses.
  bool Open(const std::string& name);
  // The object's name in the system (for tests and messages).
  static std::string SystemName(const std::string& name);
  // Copies at most kSize bytes into the block from its start.
  void Write(const std::string& bytes);
  // All kSize bytes.
  std::string Read() const;
  void Close();

 private:
  int fd_ = -1;
  void* data_ = nullptr;
  std::string systemName_;
};

}  // namespace raku
