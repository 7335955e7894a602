// The packed-files store: the container a packed program carries (or the
// one -resource names), from which reading commands are served. An entry is
// extracted once into the process's private temporary folder; the copies
// and a container that was itself a temporary copy go when the store goes.
#pragma once
#include <string>
#include <vector>

#include "os/file_mix.h"

namespace raku {

class TPackedFiles {
 public:
  TPackedFiles() = default;
  TPackedFiles(const TPackedFiles&) = delete;
  TPackedFiles& operator=(const TPackedFiles&) = delete;
  ~TPackedFiles();

  // Opens the container (UTF-8 path); `owned`: delete it with the store.
  bool Open(const std::string& osPath, bool owned, bool& badHeader);
  const TFileMixReader& Reader() const { return reader_; }
  bool Has(const std::string& sjisName) const { return reader_.Has(sjisName); }
  // The UTF-8 path of the entry's extracted copy, made on first use; false
  // when it cannot be extracted.
  bool ExtractedCopy(const std::string& sjisName, std::string& osPath);

 private:
  TFileMixReader reader_;
  bool owned_ = false;
  std::vector<std::string> extracted_;
};

}  // namespace raku
