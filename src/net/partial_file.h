// A file received over the network is written beside its target under a
// temporary name and takes the target's name only once it is complete, so a
// broken transfer leaves neither a partial file nor a damaged old one.
#pragma once
#include <string>
#include <string_view>

namespace raku {

class PartialFile {
 public:
  // `target` is a Shift-JIS path. Open() must succeed before Write().
  explicit PartialFile(std::string target);
  ~PartialFile();  // removes the temporary file unless committed
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  bool Open();
  bool Write(std::string_view bytes);
  // Gives the file its target name. `replace`: an existing target is
  // replaced; otherwise an existing target makes it fail (errno EEXIST),
  // and the file can still be given another name.
  bool Commit(bool replace);
  // Commit(false) to another name in the same folder.
  bool CommitAs(std::string target);

 private:
  std::string target_;  // OS path
  std::string temp_;    // OS path, empty until opened
  int fd_ = -1;
  bool failed_ = false;  // a write or the closing failed
};

}  // namespace raku
