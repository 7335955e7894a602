// Reading archives through libarchive: extracting everything into a folder,
// and finding out what kind of archive an ".exe" carries.
#pragma once
#include <string>
#include <string_view>

#include "archive/archiver_kind.h"

namespace raku {

struct ExtractRequest {
  ArchiverKind kind = ArchiverKind::None;
  std::string osArchive;    // the file to read (UTF-8)
  std::string archiveName;  // Shift-JIS, for the name of a single compressed file
  std::string destination;  // Shift-JIS folder ("" for the working folder)
  bool keepFolders = true;  // false: every file straight into the destination
};

// Extracts every entry, replacing files of the same name. Every entry is
// checked before anything is written: a name that is absolute or climbs
// with "..", or a link that leads out of the destination, fails naming the
// entry, and nothing is written through a symbolic link. A damaged archive
// fails with the library's message.
void ExtractArchive(const ExtractRequest& request);

// The kind of archive inside a self-extracting ".exe": the readers for LHA,
// CAB, ZIP and RAR in turn, then the tar family; None when none reads it.
ArchiverKind ProbeExecutable(const std::string& osPath);

// An entry name (Shift-JIS, "/" separators, "./" and doubled separators
// taken out) stays inside the destination: not empty, not absolute, no
// drive letter, no ".." part.
bool EntryNameIsSafe(std::string_view name);
// A symbolic link named `entry` pointing to `target` (as stored) resolves
// inside the destination.
bool LinkTargetIsSafe(std::string_view entry, std::string_view target);
// A stored name as libarchive gives it in a UTF-8 locale: UTF-8 when it is
// well-formed UTF-8 (flagged names are converted to it), otherwise the
// Shift-JIS bytes of a Japanese Windows archiver.
std::string StoredNameToSjis(std::string_view stored);
// "\" as a separator made "/", "./" parts and doubled separators dropped.
std::string CleanEntryName(std::string_view sjisName);

}  // namespace raku
