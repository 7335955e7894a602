// Listing folders: the entries of one folder that match a mask, split into
// folders and files, and the walk of a whole folder tree. Names are
// Shift-JIS; a name read from the OS that has no exact Shift-JIS form is
// never handed back (it is reported in `Unconvertible` instead).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace raku {

// Matches a file name against a mask the way the Windows shell does: "*" is
// any run, "?" one character, ASCII letters match either case, a two-byte
// character only itself; a mask ending in ".*" also matches the name without
// that part, so "*.*" matches names without a dot. Both are Shift-JIS.
bool MaskMatches(std::string_view mask, std::string_view name);

// One folder's entries that match a pattern such as "dir/*.txt" (a pattern
// ending in a separator lists everything in that folder). "." and ".." are
// never listed; a folder whose name begins with "." is in neither list.
// Folders are those entries that are folders (a symbolic link to a folder
// included, marked as a link); every other entry is a file. Both lists are
// sorted by their Shift-JIS bytes (the OS lists in no order).
class TGlob {
 public:
  struct Entry {
    std::string name;   // bare, Shift-JIS
    bool link = false;  // a symbolic link (to a folder, in Folders)
  };
  explicit TGlob(std::string_view sjisPattern);
  TGlob() = default;  // empty

  std::vector<Entry> Folders;
  std::vector<Entry> Files;
  // The pattern's folder part as written ("" for the working folder).
  std::string BasePath;
  // Matching names that were left out because they have no Shift-JIS form;
  // each is shown with "?" for the characters that could not be converted.
  std::vector<std::string> Unconvertible;
  // The folder could be opened.
  bool Opened = false;
};

// Every entry of one folder ("" for the working folder) but "." and "..",
// folders whose names begin with "." included, sorted by their Shift-JIS
// bytes; names without a Shift-JIS form go to Unconvertible.
TGlob ListAllEntries(std::string_view sjisFolder);

// The walk of a folder tree for the recursive listings: `folder` (Shift-JIS,
// "" for the working folder, otherwise ending in a separator) and its
// subfolders, depth first, each folder's own matches before those of its
// subfolders. Gives folder + name with "/" separators for every file
// (`folders` false) or folder (`folders` true) whose name matches `mask`.
// A symbolic link to a folder is never entered, nor a folder visited before
// (reached again through a bind mount), so the walk always ends.
struct TreeListing {
  std::vector<std::string> paths;
  std::vector<std::string> unconvertible;
};
TreeListing ListTree(std::string_view sjisFolder, std::string_view mask, bool folders);

}  // namespace raku
