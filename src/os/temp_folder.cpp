/*
 * Creates the process's temporary folder once, even under concurrent first calls, through
 * call_once, and registers its removal for process exit. NewNumberedTempFile claims files inside
 * that folder by exclusive creation, trying TMP1, TMP2 and so on until a name is free.
 */
#include "os/temp_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace raku {

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

void RemoveFolder() {
  std::error_code ec;
  if (!Folder().empty()) std::filesystem::remove_all(Folder(), ec);
}

}  // namespace

const std::string& PrivateTempFolder() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/rakupo-XXXXXX";
    // mkdtemp replaces the XXXXXX in place and creates the folder with mode 0700. On failure
    // Folder stays empty, and because call_once does not run again, every later call also returns
    // empty.
    if (mkdtemp(pattern.data())) {
      Folder() = pattern + "/";
      std::atexit(RemoveFolder);
    }
  });
  return Folder();
}

std::string NewNumberedTempFile(const std::string& pattern) {
  const std::string& folder = PrivateTempFolder();
  if (folder.empty()) return "";
  std::size_t dot = pattern.rfind('.');
  std::string stem = dot == std::string::npos ? pattern : pattern.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : pattern.substr(dot);
  for (int n = 1; n < 100000; ++n) {
    std::string path = folder + stem + std::to_string(n) + ext;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    if (errno != EEXIST) return "";
  }
  return "";
}

}  // namespace raku
