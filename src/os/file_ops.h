// Operations on files and folders: copying (a whole folder tree too),
// deleting, renaming and moving without replacing, folders and links, and
// what the OS knows of an entry. Paths are UTF-8 OS paths unless a name says
// Shift-JIS; every operation returns false (errno set) when it fails.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace raku {

// ---- Shift-JIS paths

// The path with every single-byte "\" made "/" (a trail byte 0x5C stays).
std::string SlashSeparated(std::string_view sjisPath);
// True when the last character is a folder separator (not a trail byte).
bool EndsWithSeparator(std::string_view sjisPath);
// The last name of a path, separators at its end ignored ("a/b/" -> "b").
std::string LastName(std::string_view sjisPath);

// The canonical path of the entry a name stands for: its folder resolved as
// CanonicalPath does, the last name as written, so that a link there is
// judged where it lies, not where it points. A name ending in ".." or "."
// (or a separator after one) is resolved as a whole.
std::string EntryCanonicalPath(std::string_view sjisPath);

// The absolute form of a path without asking the disk: relative to the
// working folder, "." and ".." taken away by name, "/" separators, doubled
// separators merged; a final separator stays.
std::string LexicalAbsolutePath(std::string_view sjisPath);

// ---- what an entry is

struct FileFacts {
  bool folder = false;         // a folder (through a link, when following)
  bool regular = false;        // a plain file
  bool link = false;           // the entry itself is a symbolic link
  bool ownerWritable = false;  // the owner may write it
  std::int64_t size = 0;
  std::time_t modified = 0;  // last write, seconds since the epoch
};
// `followLinks`: facts of what a link points to (a dangling link is then
// described as itself).
bool QueryFile(const std::string& osPath, FileFacts& out, bool followLinks = true);

// ---- changing things

// Copies a file, a symbolic link (as a link) or a folder with everything in
// it (links inside copied as links, never entered) to the new name `to`.
// With `replace`, an existing file at a target name is overwritten and an
// existing folder receives the entries; without it, `to` must not exist.
// Fails for a file copied onto itself and for a folder copied into itself.
// A file keeps its permission bits and last-write time.
bool CopyEntry(const std::string& from, const std::string& to, bool replace);

// Deletes a file or a symbolic link (never a folder).
bool DeleteFileEntry(const std::string& osPath);

// Deletes a folder and everything in it, dot-files included. Links inside
// are removed themselves, never followed, so nothing outside the folder is
// touched. A link named as the folder is removed itself. A file that cannot
// be deleted leaves its folders in place.
bool RemoveFolderTree(const std::string& osPath);

// Renames `from` to `to`, failing (EEXIST) when `to` exists.
bool RenameNoReplace(const std::string& from, const std::string& to);

// As RenameNoReplace; across file systems the entry is copied and the
// original deleted (a failed copy is taken away again).
bool MoveNoReplace(const std::string& from, const std::string& to);

// Creates the folder and every missing folder above it.
bool MakeFolders(const std::string& osPath);

// Makes `link` a symbolic link to `target`. An existing symbolic link at
// `link` is replaced; anything else there makes it fail.
bool MakeSymbolicLink(const std::string& target, const std::string& link);

// Gives or takes the owner's write permission.
bool SetOwnerWritable(const std::string& osPath, bool writable);

}  // namespace raku
