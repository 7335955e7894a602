// File names at the edge to the OS: Shift-JIS inside, UTF-8 outside. A
// single-byte "\" is a folder separator; the 0x5C trail byte of 表 or ソ is not.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace raku {

std::string ToOsPath(std::string_view sjisPath);
std::string FromOsPath(std::string_view utf8Path);
// A name read from the OS, converted only when it comes back unchanged:
// false for malformed UTF-8, a character Shift-JIS cannot hold, or one that
// would return as another (a later delete must never hit a different file).
bool OsNameToSjis(std::string_view utf8Name, std::string& sjisName);
// True for "/" and for a single-byte "\" (never a trail byte).
inline bool IsFolderSeparator(char c) { return c == '/' || c == '\\'; }
bool FileExists(std::string_view sjisPath);
// Reads the whole file as bytes (a pipe or device to its end); false when it
// cannot be read or is a folder.
bool ReadFileBytes(std::string_view sjisPath, std::string& out);
// Writes the bytes as the whole file (created or truncated), or appends them
// to an existing file; false when any of it could not be written.
bool WriteFileBytes(std::string_view sjisPath, std::string_view bytes, bool append = false);
// A script file's text as the interpreter keeps it: UTF-8 (with or without a
// byte-order mark) becomes Shift-JIS, and the lines are joined with CR LF.
// `lossyLines` receives the lines (from 1) where a character Shift-JIS
// cannot hold became "?".
std::string ScriptTextFromBytes(std::string_view bytes, std::vector<int>* lossyLines = nullptr);
// Folder part including the last separator ("" when there is none).
std::string FolderPart(std::string_view sjisPath);
// The absolute folder of a path, ending in "/".
std::string AbsoluteFolder(std::string_view sjisPath);
// The current working folder, ending in "/".
std::string CurrentFolder();
// The canonical form of a path (Shift-JIS): relative to the working folder,
// "." and ".." resolved, symbolic links of the existing part followed.
std::string CanonicalPath(std::string_view sjisPath);

}  // namespace raku
