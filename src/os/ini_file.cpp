#include "os/ini_file.h"

#include <cctype>
#include <vector>

#include "base/sjis.h"
#include "os/ospath.h"

namespace raku {

std::string ReadIniValue(const std::string& path, const std::string& section, const std::string& key) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return "";
  std::vector<std::string> lines;
  SplitLines(bytes, lines);
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  bool inSection = false;
  for (const auto& raw : lines) {
    std::string line = TrimBlankStr(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      inSection = lower(TrimBlankStr(line.substr(1, line.size() - 2))) == lower(section);
      continue;
    }
    if (!inSection) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (lower(TrimBlankStr(line.substr(0, eq))) == lower(key)) return TrimBlankStr(line.substr(eq + 1));
  }
  return "";
}

}  // namespace raku
