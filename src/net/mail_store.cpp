#include "net/mail_store.h"

#include <cerrno>

#include "base/encoding.h"
#include "base/sjis.h"
#include "net/partial_file.h"
#include "os/ospath.h"

namespace raku {

namespace {

// A saved name in UTF-8 stays this short, so that the temporary name beside
// it (12 bytes longer) and the "_" prefixes still fit in a file name.
constexpr std::size_t kMaxNameBytes = 200;
constexpr int kMaxPrefixes = 40;
// An extension this long or shorter survives the shortening of a name.
constexpr std::size_t kMaxKeptExtension = 16;

std::string LastComponent(std::string_view name) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); i += CharLen(name, i))
    if (CharLen(name, i) == 1 && IsFolderSeparator(name[i])) start = i + 1;
  return std::string(name.substr(start));
}

std::string WithoutControls(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); i += CharLen(name, i)) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (CharLen(name, i) == 1 && (c < 0x20 || c == 0x7F)) continue;
    out += CharAt(name, i);
  }
  return out;
}

// Characters taken from the end of the stem (or of the name, when its
// extension is long) until the name fits.
std::string Shortened(std::string name) {
  while (SjisToUtf8(name).size() > kMaxNameBytes) {
    std::size_t dot = name.rfind('.');
    bool keepExtension = dot != std::string::npos && dot > 0 && name.size() - dot <= kMaxKeptExtension;
    std::size_t end = keepExtension ? dot : name.size();
    std::size_t cut = BoundaryAtOrBefore(name, end - 1);
    name.erase(cut, end - cut);
  }
  return name;
}

bool WriteWhole(PartialFile& file, std::string_view bytes) { return file.Open() && file.Write(bytes); }

}  // namespace

std::string AttachmentFileName(std::string_view stated) {
  std::string name(stated);
  if (std::size_t blank = FindAtBoundary(name, " "); blank != std::string::npos && blank + 1 < name.size())
    name.erase(0, blank + 1);
  name = WithoutControls(LastComponent(TrimBlank(name)));
  name = ReplaceAll(name, "..", "");
  std::size_t start = 0;  // leading dots and blanks, in any order
  while (start < name.size() && (name[start] == '.' || name[start] == ' ')) ++start;
  name = TrimBlankStr(std::string_view(name).substr(start));
  if (name.empty()) return "noname";
  return Shortened(std::move(name));
}

bool SaveAttachment(const std::string& folder, const std::string& name, std::string_view bytes) {
  PartialFile file(folder + name);
  if (!WriteWhole(file, bytes)) return false;
  std::string candidate = name;
  for (int i = 0; i <= kMaxPrefixes; ++i, candidate.insert(0, "_")) {
    if (file.CommitAs(folder + candidate)) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

bool SaveNumberedMail(const std::string& folder, std::string_view summary, std::string_view raw, int& next) {
  PartialFile message(folder + "0.eml"), text(folder + "0.txt");
  if (!WriteWhole(message, raw) || !WriteWhole(text, summary)) return false;
  for (;; ++next) {
    std::string base = folder + std::to_string(next);
    if (FileExists(base + ".txt") || FileExists(base + ".eml")) continue;
    if (!message.CommitAs(base + ".eml")) {
      if (errno == EEXIST) continue;
      return false;
    }
    bool saved = text.CommitAs(base + ".txt");
    ++next;
    return saved;
  }
}

}  // namespace raku
