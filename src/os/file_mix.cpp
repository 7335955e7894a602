/*
 * Writes and reads the fMix container. The writer loads every item into memory and enciphers
 * flag-1 items. It builds the header and table with offsets counted from the file's start, then
 * writes everything to a temporary file that is renamed over the target. The reader keeps the
 * table in a map keyed by upper-cased name. Each Extract reopens the file to read one entry, so
 * the file must stay in place between Open and Extract.
 */
#include "os/file_mix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "base/cipher.h"
#include "base/sjis.h"

namespace raku {

namespace {

// Header: 4 magic bytes, a byte set to 1, a 2-byte count and a 4-byte total (4+1+2+4 = 11). Entry:
// a 256-byte name field, a 4-byte offset, a 4-byte size and a flag byte (256+4+4+1 = 265).
constexpr std::size_t kHeaderSize = 11, kEntrySize = 265, kNameSize = 256;
constexpr std::uint64_t kLimit = 0xFFFFFFFFull;

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write also counts as failure, so the loop cannot spin without progress.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void PutU32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t GetU32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
  return v;
}

bool LoadFile(const std::string& osPath, std::string& out) {
  std::ifstream in(osPath, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

// Reads `size` bytes at `offset` of an open file.
bool ReadAt(const std::string& osPath, std::uint64_t offset, std::size_t size, std::string& out) {
  std::ifstream in(osPath, std::ios::binary);
  if (!in) return false;
  in.seekg(static_cast<std::streamoff>(offset));
  out.resize(size);
  in.read(out.data(), static_cast<std::streamsize>(size));
  return static_cast<std::size_t>(in.gcount()) == size;
}

}  // namespace

std::string UpperCaseName(const std::string& sjisName) {
  std::string s = sjisName;
  // Stepping by CharLen skips the trail byte of a two-byte character, which could otherwise fall
  // in a-z and be changed.
  for (std::size_t i = 0; i < s.size(); i += CharLen(s, i))
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
  return s;
}

bool TFileMixWriter::SaveToFile(const std::string& osPath, std::string& error) const {
  if (items_.size() > 65535) {
    error = osPath;
    return false;
  }
  // Everything is read and checked before anything is written.
  std::string table(kHeaderSize + kEntrySize * items_.size(), '\0');
  std::vector<std::string> data(items_.size());
  std::uint64_t offset = table.size();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.flag < 0 || item.flag > 255 || !LoadFile(item.osPath, data[i])) {
      error = item.osPath;
      return false;
    }
    if (item.flag == 1) ApplyCipher(data[i], ContainerKey());
    // offset counts every byte placed so far from the file's start, so this check keeps each
    // entry's offset and size within the table's 32-bit fields.
    if (offset + data[i].size() > kLimit) {
      error = item.osPath;
      return false;
    }
    std::size_t at = kHeaderSize + kEntrySize * i;
    // Names longer than 255 bytes are cut, so the last byte of the name field stays zero.
    std::string name = UpperCaseName(item.name).substr(0, kNameSize - 1);
    table.replace(at, name.size(), name);
    PutU32(table, at + 256, static_cast<std::uint32_t>(offset));
    PutU32(table, at + 260, static_cast<std::uint32_t>(data[i].size()));
    table[at + 264] = static_cast<char>(item.flag);
    offset += data[i].size();
  }
  table.replace(0, 4, "fMix");
  table[4] = 1;
  table[5] = static_cast<char>(items_.size() & 0xFF);
  table[6] = static_cast<char>((items_.size() >> 8) & 0xFF);
  // The final offset is the size of the whole container.
  PutU32(table, 7, static_cast<std::uint32_t>(offset));

  // The new container is written beside the old one under a name of its
  // own (two programs writing the same container, or a name planted
  // beforehand, cannot meet there) and then takes the old one's place.
  std::string temp = osPath + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = osPath;
    return false;
  }
  bool written = WriteAll(fd, table);
  for (const std::string& d : data) written = written && WriteAll(fd, d);
  // A new file gets the mode any created file would (mkostemp makes it 0600).
  mode_t mask = umask(0);
  umask(mask);
  written = fchmod(fd, 0666 & ~mask) == 0 && written;
  if (close(fd) != 0 || !written) {
    std::remove(temp.c_str());
    error = osPath;
    return false;
  }
  // rename within one folder replaces the target in one step, so readers see either the old
  // container or the new one.
  if (std::rename(temp.c_str(), osPath.c_str()) != 0) {
    std::remove(temp.c_str());
    error = osPath;
    return false;
  }
  return true;
}

bool TFileMixReader::Open(const std::string& osPath, bool& badHeader) {
  badHeader = false;
  entries_.clear();
  struct stat st;
  if (stat(osPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  fileSize_ = static_cast<std::uint64_t>(st.st_size);
  std::string header;
  if (!ReadAt(osPath, 0, kHeaderSize, header) || header.compare(0, 4, "fMix") != 0) {
    badHeader = true;
    return false;
  }
  std::size_t count = static_cast<unsigned char>(header[5]) | (static_cast<unsigned char>(header[6]) << 8);
  std::string table;
  // The whole table must lie within the size stat reported before it is read.
  if (kHeaderSize + kEntrySize * count > fileSize_ || !ReadAt(osPath, kHeaderSize, kEntrySize * count, table)) {
    badHeader = true;
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = kEntrySize * i;
    std::string name = table.substr(at, kNameSize);
    // The name ends at its first NUL, or fills all 256 bytes when there is none.
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    Entry e;
    e.offset = GetU32(table, at + 256);
    e.size = GetU32(table, at + 260);
    e.flag = static_cast<std::uint8_t>(table[at + 264]);
    // Duplicate names keep the first entry, since emplace does not overwrite.
    entries_.emplace(UpperCaseName(name), e);
  }
  path_ = osPath;
  return true;
}

bool TFileMixReader::Has(const std::string& sjisName) const { return entries_.count(UpperCaseName(sjisName)) > 0; }

bool TFileMixReader::Extract(const std::string& sjisName, std::string& out) const {
  auto it = entries_.find(UpperCaseName(sjisName));
  if (it == entries_.end()) return false;
  const Entry& e = it->second;
  // A table that lies about its data is not followed past the file's end.
  if (static_cast<std::uint64_t>(e.offset) + e.size > fileSize_) return false;
  if (!ReadAt(path_, e.offset, e.size, out)) return false;
  if (e.flag == 1) ApplyCipher(out, ContainerKey());
  return true;
}

}  // namespace raku
