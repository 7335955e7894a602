// Which archiver handles an archive: chosen by the extension of its name
// (ASCII case ignored), or for ".exe" by looking into the file.
#pragma once
#include <string>
#include <string_view>

namespace raku {

enum class ArchiverKind { None, Lha, Arj, Zip, Cab, Tar, Tgz, Bz2, Rar, Bga, SevenZip };

// The extension after the last "." of the last name, lower-cased ASCII,
// without the dot ("" when there is none).
std::string ArchiveExtension(std::string_view sjisName);

// The archiver of an extension (lower case, no dot). "exe" and "gca" are
// not decided here: None.
ArchiverKind KindOfExtension(std::string_view extension);

// The format's description and the library the original component needed
// for it, for the message of a format that cannot be handled here.
const char* KindDescription(ArchiverKind kind);  // UTF-8
const char* KindLibraryName(ArchiverKind kind);

// The tar family (tar, cpio, ar and their compressed forms).
inline bool IsTarFamily(ArchiverKind kind) {
  return kind == ArchiverKind::Tar || kind == ArchiverKind::Tgz || kind == ArchiverKind::Bz2;
}

}  // namespace raku
