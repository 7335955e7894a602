// The combined-files container ("fMix"): an 11-byte header, a table of
// 265-byte entries (upper-cased name, offset, size, flag) and the files'
// bytes back to back. Entries with flag 1 are enciphered with the container
// key. All integers little-endian.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace raku {

// Names are matched upper-cased, ASCII letters only (a trail byte is never
// changed).
std::string UpperCaseName(const std::string& sjisName);

class TFileMixWriter {
 public:
  struct Item {
    std::string osPath;  // the file's bytes
    std::string name;    // Shift-JIS, stored upper-cased (at most 255 bytes)
    int flag = 0;        // 1: enciphered
  };
  void AddFile(Item item) { items_.push_back(std::move(item)); }
  // Writes the container to a new file beside `osPath` and renames it over
  // `osPath`, so a failure leaves any old container as it was. False with
  // `error` set (the path that failed, or a reason) when anything fails:
  // a file missing, more than 65535 entries, a flag above 255, a container
  // of 4 GiB or more.
  bool SaveToFile(const std::string& osPath, std::string& error) const;

 private:
  std::vector<Item> items_;
};

class TFileMixReader {
 public:
  // Reads the header and the table. False when the file cannot be read
  // (`badHeader` false) or does not start with "fMix" or holds a table
  // that runs past its end (`badHeader` true).
  bool Open(const std::string& osPath, bool& badHeader);
  bool Has(const std::string& sjisName) const;
  // The entry's bytes, deciphered; false when there is no such entry or
  // its bytes lie outside the file.
  bool Extract(const std::string& sjisName, std::string& out) const;
  const std::string& Path() const { return path_; }

 private:
  struct Entry {
    std::uint32_t offset = 0, size = 0;
    std::uint8_t flag = 0;
  };
  std::string path_;
  std::uint64_t fileSize_ = 0;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace raku
