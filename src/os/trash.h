// The user's trash, laid out as desktop file managers keep it:
// $XDG_DATA_HOME/Trash (by default ~/.local/share/Trash) with the trashed
// entries in files/ and, for each, info/<name>.trashinfo naming where it came
// from and when, so that a file manager can put it back.
#pragma once
#include <string>
#include <string_view>

namespace raku {

// The trash folder, ending in "/" (UTF-8).
std::string TrashFolder();

// Moves a file, link or folder (an absolute UTF-8 path) into the trash. A
// name already in the trash gets a number before its extension ("a.2.txt").
// An entry on another file system is copied there and then deleted.
bool MoveToTrash(const std::string& absoluteOsPath);

// A path as the Path= line of an info file writes it: every byte but
// letters, digits, "-._~" and "/" as %XX.
std::string TrashInfoPath(std::string_view utf8Path);

}  // namespace raku
