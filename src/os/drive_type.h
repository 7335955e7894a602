// What kind of storage holds a path, judged by the file system mounted there
// (/proc/self/mountinfo) and by where removable media are mounted.
#pragma once
#include <string>
#include <string_view>

namespace raku {

enum class DriveKind { Missing, Removable, Fixed, Remote, CdRom, RamDisk };

// Missing when the path does not exist.
DriveKind QueryDriveKind(const std::string& osPath);

// The kind for an existing canonical path, given the text of a mountinfo
// file: the mount with the longest mount point holding the path decides
// (the later of two equal ones, which is mounted over the earlier).
DriveKind ClassifyMount(std::string_view mountinfo, std::string_view canonicalPath);

}  // namespace raku
