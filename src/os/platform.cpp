#include "os/platform.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string_view>
#include <vector>

namespace raku {

namespace {

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// `base` joined with a relative path, the result ending in "/".
std::string Under(const std::string& base, std::string_view rel) {
  std::string out = WithSlash(base);
  out += rel;
  return WithSlash(out);
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

std::string HomeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h) return WithSlash(h);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return WithSlash(pw->pw_dir);
  return "/";
}

// An XDG base folder from the environment; relative values are ignored as the
// base-directory rules require.
std::string XdgBase(const char* name, const std::string& home, std::string_view rel) {
  const char* v = std::getenv(name);
  if (v && v[0] == '/') return WithSlash(v);
  return Under(home, rel);
}

// Unquotes a shell-style value: "..." with backslash escapes, '...', or bare.
std::string ShellValue(std::string_view v) {
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
  std::string out;
  if (!v.empty() && v.front() == '\'') {
    std::size_t end = v.find('\'', 1);
    return std::string(v.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
  }
  bool quoted = !v.empty() && v.front() == '"';
  for (std::size_t i = quoted ? 1 : 0; i < v.size(); ++i) {
    char c = v[i];
    if (quoted && c == '"') break;
    if (c == '\\' && i + 1 < v.size()) c = v[++i];
    out += c;
  }
  return out;
}

// The entries of user-dirs.dirs: XDG_DESKTOP_DIR="$HOME/Desktop" and the like,
// with $HOME (or ${HOME}) at the start replaced by the home folder.
std::map<std::string, std::string> ReadUserDirs(const std::string& configHome, const std::string& home) {
  std::map<std::string, std::string> dirs;
  std::ifstream in(configHome + "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    std::string_view l(line);
    while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
    if (l.empty() || l.front() == '#') continue;
    std::size_t eq = l.find('=');
    if (eq == std::string_view::npos) continue;
    std::string key(l.substr(0, eq));
    std::string value = ShellValue(l.substr(eq + 1));
    for (std::string_view var : {"${HOME}", "$HOME"}) {
      if (value.compare(0, var.size(), var) == 0) {
        std::string rest = value.substr(var.size());
        while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
        value = home + rest;
        break;
      }
    }
    if (!value.empty() && value.front() == '/') dirs[key] = WithSlash(value);
  }
  return dirs;
}

std::string MajorMinor(std::string_view release) {
  std::size_t i = 0;
  int dots = 0;
  while (i < release.size()) {
    char c = release[i];
    if (c == '.') {
      if (++dots == 2) break;
    } else if (c < '0' || c > '9') {
      break;
    }
    ++i;
  }
  std::string out(release.substr(0, i));
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

// "NAME VERSION_ID" from os-release, e.g. "Debian 12"; "" when unknown.
std::string Distribution() {
  std::ifstream in("/etc/os-release");
  if (!in) in.open("/usr/lib/os-release");
  std::string line, name, version;
  while (std::getline(in, line)) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    if (key == "NAME") name = ShellValue(std::string_view(line).substr(eq + 1));
    if (key == "VERSION_ID") version = ShellValue(std::string_view(line).substr(eq + 1));
  }
  // "Linux" already leads the OS name: "Debian GNU/Linux" reads as "Debian".
  constexpr std::string_view kGnuLinux = " GNU/Linux";
  if (name.size() > kGnuLinux.size() && name.compare(name.size() - kGnuLinux.size(), kGnuLinux.size(), kGnuLinux) == 0)
    name.resize(name.size() - kGnuLinux.size());
  if (name.empty()) return "";
  return version.empty() ? name : name + " " + version;
}

}  // namespace

SpecialFolders QuerySpecialFolders() {
  const std::string home = HomeFolder();
  const std::string configHome = XdgBase("XDG_CONFIG_HOME", home, ".config");
  const std::string dataHome = XdgBase("XDG_DATA_HOME", home, ".local/share");
  const auto userDirs = ReadUserDirs(configHome, home);
  auto userDir = [&](const char* key, std::string_view fallback) {
    auto it = userDirs.find(key);
    return it != userDirs.end() ? it->second : Under(home, fallback);
  };

  SpecialFolders f;
  f.desktop = userDir("XDG_DESKTOP_DIR", "Desktop");
  f.documents = userDir("XDG_DOCUMENTS_DIR", "Documents");
  // Desktop-neutral stand-ins for the Windows shell folders:
  //  send-to: no common equivalent exists; a folder of our own under the data home.
  //  startup: the XDG autostart folder, whose entries run at login.
  //  start menu: the folder of application entries that menus are built from.
  //  trash: the files folder of the freedesktop.org trash.
  //  favourites: there is no favourites folder on Linux (GTK keeps bookmarks in a
  //  file), so the home folder.
  f.sendTo = Under(dataHome, "rakupo/sendto");
  f.startup = Under(configHome, "autostart");
  f.startMenu = Under(dataHome, "applications");
  f.trash = Under(dataHome, "Trash/files");
  f.favourites = home;
  // The Windows folder is where scripts look for system-wide settings files;
  // on Linux those live in /etc. The system folder holds the shared libraries.
  f.windows = "/etc/";
  f.system = "/usr/lib/";
  f.temp = WithSlash(EnvOr("TMPDIR", "/tmp"));
  return f;
}

std::string QueryOsName() {
  std::string out = "Linux";
  utsname u{};
  if (uname(&u) == 0) {
    std::string version = MajorMinor(u.release);
    if (!version.empty()) out += " " + version;
  }
  std::string dist = Distribution();
  if (!dist.empty()) out += " (" + dist + ")";
  return out;
}

std::string ExecutablePath() {
  std::vector<char> buf(256);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return "";
    if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<std::size_t>(n));
    buf.resize(buf.size() * 2);  // may have been cut: try again with more room
  }
}

std::string ExecutableFolder() {
  std::string path = ExecutablePath();
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

}  // namespace raku
