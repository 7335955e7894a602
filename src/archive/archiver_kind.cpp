#include "archive/archiver_kind.h"

#include <cctype>

#include "base/sjis.h"

namespace raku {

std::string ArchiveExtension(std::string_view name) {
  std::size_t nameStart = 0, dot = std::string_view::npos;
  for (std::size_t i = 0; i < name.size(); i += CharLen(name, i)) {
    if (name[i] == '/' || name[i] == '\\' || name[i] == ':') {
      nameStart = i + 1;
      dot = std::string_view::npos;
    } else if (name[i] == '.') {
      dot = i;
    }
  }
  if (dot == std::string_view::npos || dot < nameStart) return "";
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

ArchiverKind KindOfExtension(std::string_view e) {
  if (e == "lzh") return ArchiverKind::Lha;
  if (e == "zip" || e == "jar") return ArchiverKind::Zip;
  if (e == "cab") return ArchiverKind::Cab;
  if (e == "arj") return ArchiverKind::Arj;
  if (e == "a" || e == "lib" || e == "tar" || e == "deb" || e == "rpm" || e == "cpio") return ArchiverKind::Tar;
  if (e == "z" || e == "gz" || e == "tgz" || e == "taz") return ArchiverKind::Tgz;
  if (e == "bz2") return ArchiverKind::Bz2;
  if (e == "rar") return ArchiverKind::Rar;
  if (e == "gza" || e == "bza") return ArchiverKind::Bga;
  if (e == "7z") return ArchiverKind::SevenZip;
  return ArchiverKind::None;
}

const char* KindDescription(ArchiverKind kind) {
  switch (kind) {
    case ArchiverKind::Lha:
      return "LHA 形式書庫";
    case ArchiverKind::Cab:
      return "CAB 形式書庫";
    case ArchiverKind::Arj:
      return "ARJ 形式書庫";
    case ArchiverKind::Tar:
    case ArchiverKind::Tgz:
    case ArchiverKind::Bz2:
      return "tar/tgz/taz/bz2 形式書庫";
    case ArchiverKind::Rar:
      return "RAR 形式書庫";
    case ArchiverKind::Bga:
      return "BGA 形式書庫";
    case ArchiverKind::SevenZip:
      return "7z 形式書庫";
    default:
      return "";
  }
}

const char* KindLibraryName(ArchiverKind kind) {
  switch (kind) {
    case ArchiverKind::Lha:
      return "UNLHA32.DLL";
    case ArchiverKind::Cab:
      return "CAB32.DLL";
    case ArchiverKind::Arj:
      return "UNARJ32J.DLL";
    case ArchiverKind::Tar:
    case ArchiverKind::Tgz:
    case ArchiverKind::Bz2:
      return "TAR32.DLL";
    case ArchiverKind::Rar:
      return "UNRAR32.DLL";
    case ArchiverKind::Bga:
      return "BGA32.DLL";
    case ArchiverKind::SevenZip:
      return "7-zip32.dll";
    default:
      return "";
  }
}

}  // namespace raku
