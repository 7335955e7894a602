/*
 * Finds where a 64-bit ELF image ends: the furthest byte reached by its header tables, sections or
 * segments. It then reads what follows when that starts with the container magic. ReadAppendedData
 * relies on ElfImageEnd returning 0 for anything that is not 64-bit ELF.
 */
#include "os/appended_data.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace raku {

namespace {

template <class T>
bool ReadStruct(std::ifstream& in, std::uint64_t offset, T& out) {
  // clear drops any eof or fail state left by an earlier short read; without it, seekg and read
  // would do nothing.
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(&out), sizeof out);
  return static_cast<std::size_t>(in.gcount()) == sizeof out;
}

}  // namespace

std::uint64_t ElfImageEnd(const std::string& osPath) {
  std::ifstream in(osPath, std::ios::binary);
  Elf64_Ehdr eh;
  if (!in || !ReadStruct(in, 0, eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64)
    return 0;
  std::uint64_t end = sizeof eh;
  end = std::max<std::uint64_t>(end, eh.e_shoff + std::uint64_t(eh.e_shnum) * eh.e_shentsize);
  end = std::max<std::uint64_t>(end, eh.e_phoff + std::uint64_t(eh.e_phnum) * eh.e_phentsize);
  for (unsigned i = 0; i < eh.e_shnum; ++i) {
    Elf64_Shdr sh;
    if (!ReadStruct(in, eh.e_shoff + std::uint64_t(i) * eh.e_shentsize, sh)) return 0;
    // SHT_NOBITS sections occupy no file bytes, so their size is not counted.
    if (sh.sh_type != SHT_NOBITS) end = std::max<std::uint64_t>(end, sh.sh_offset + sh.sh_size);
  }
  for (unsigned i = 0; i < eh.e_phnum; ++i) {
    Elf64_Phdr ph;
    if (!ReadStruct(in, eh.e_phoff + std::uint64_t(i) * eh.e_phentsize, ph)) return 0;
    end = std::max<std::uint64_t>(end, ph.p_offset + ph.p_filesz);
  }
  return end;
}

bool ReadAppendedData(const std::string& osPath, std::string& data) {
  std::uint64_t end = ElfImageEnd(osPath);
  if (end == 0) return false;
  std::ifstream in(osPath, std::ios::binary | std::ios::ate);
  if (!in) return false;
  auto size = static_cast<std::uint64_t>(in.tellg());
  // At least the four magic bytes must follow the image; a file exactly as long as its image has
  // no container.
  if (size < end + 4) return false;
  char magic[4];
  in.seekg(static_cast<std::streamoff>(end));
  in.read(magic, 4);
  if (in.gcount() != 4 || std::memcmp(magic, "fMix", 4) != 0) return false;
  data.resize(size - end);
  in.seekg(static_cast<std::streamoff>(end));
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<std::uint64_t>(in.gcount()) == data.size();
}

}  // namespace raku
