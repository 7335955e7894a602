/*
 * Decides the archiver kind from a name. ArchiveExtension takes the lower-cased extension of the
 * last path part, and KindOfExtension maps it to a kind. KindDescription and KindLibraryName read
 * one table row per kind, found by a linear search in FactsOf.
 */
#include "archive/archiver_kind.h"

#include <cctype>

#include "base/sjis.h"

namespace raku {

std::string ArchiveExtension(std::string_view name) {
  std::size_t nameStart = 0, dot = std::string_view::npos;
  // Steps by whole characters, so a Shift-JIS second byte equal to '\' is not taken as a
  // separator. Each separator forgets any earlier dot. Example: "dir.x/file" gives "", and
  // "A.TAR.GZ" gives "gz".
  for (std::size_t i = 0; i < name.size(); i += CharLen(name, i)) {
    if (name[i] == '/' || name[i] == '\\' || name[i] == ':') {
      nameStart = i + 1;
      dot = std::string_view::npos;
    } else if (name[i] == '.') {
      dot = i;
    }
  }
  // A name ending in "." yields an empty extension, which KindOfExtension maps to None.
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

namespace {

struct KindFacts {
  ArchiverKind kind;
  const char* description;
  const char* library;
};

constexpr KindFacts kFacts[] = {
    {ArchiverKind::Lha, "LHA 形式書庫", "UNLHA32.DLL"},
    {ArchiverKind::Cab, "CAB 形式書庫", "CAB32.DLL"},
    {ArchiverKind::Arj, "ARJ 形式書庫", "UNARJ32J.DLL"},
    {ArchiverKind::Tar, "tar/tgz/taz/bz2 形式書庫", "TAR32.DLL"},
    {ArchiverKind::Tgz, "tar/tgz/taz/bz2 形式書庫", "TAR32.DLL"},
    {ArchiverKind::Bz2, "tar/tgz/taz/bz2 形式書庫", "TAR32.DLL"},
    {ArchiverKind::Rar, "RAR 形式書庫", "UNRAR32.DLL"},
    {ArchiverKind::Bga, "BGA 形式書庫", "BGA32.DLL"},
    {ArchiverKind::SevenZip, "7z 形式書庫", "7-zip32.dll"},
};

const KindFacts* FactsOf(ArchiverKind kind) {
  for (const KindFacts& f : kFacts)
    if (f.kind == kind) return &f;
  // None and Zip have no row, so both getters return "" for them.
  return nullptr;
}

}  // namespace

const char* KindDescription(ArchiverKind kind) {
  const KindFacts* f = FactsOf(kind);
  return f ? f->description : "";
}

const char* KindLibraryName(ArchiverKind kind) {
  const KindFacts* f = FactsOf(kind);
  return f ? f->library : "";
}

}  // namespace raku
