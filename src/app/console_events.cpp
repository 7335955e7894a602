// The user actions of --events: what a test (or a user checking a GUI
// script in CI) writes as lines such as "click ボタン1" or "text エディタ1 abc",
// done one at a time while the program waits, each as a user's own action
// would do it.
#include <fstream>
#include <sstream>

#include "app/console_host.h"
#include "base/encoding.h"
#include "base/sjis.h"
#include "core/raku.h"
#include "gui/part_events.h"
#include "gui/parts.h"

namespace raku {

namespace {

// Splits off the first blank-separated word of `rest`.
std::string NextWord(std::string& rest) {
  std::size_t start = rest.find_first_not_of(" \t");
  if (start == std::string::npos) {
    rest.clear();
    return std::string();
  }
  std::size_t end = rest.find_first_of(" \t", start);
  std::string word = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
  rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
  return word;
}

bool ReadInt(const std::string& text, int& out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end) return false;
  out = static_cast<int>(v);
  return true;
}

void Warn(int line, const std::string& why) {
  std::fprintf(stderr, "rakupo: --events line %d: %s\n", line, why.c_str());
}

}  // namespace

bool ConsoleHost::LoadEvents(const std::string& osPath, std::string& why) {
  std::ifstream in(osPath, std::ios::binary);
  if (!in) {
    why = "cannot read " + osPath;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    std::string trimmed = line;
    trimmed.erase(0, std::min(trimmed.size(), trimmed.find_first_not_of(" \t")));
    if (trimmed.empty() || trimmed[0] == '#') continue;
    actions_.push_back({number, Utf8ToSjis(trimmed)});
  }
  return true;
}

void ConsoleHost::WaitForActivity(std::chrono::milliseconds timeout) {
  // Only a waiting program takes the next action; a command that waits
  // (待つ) just waits.
  if (actions_.empty() || !interpreter_ || interpreter_->Cur) {
    Host::WaitForActivity(timeout);
    return;
  }
  Action action = std::move(actions_.front());
  actions_.pop_front();
  Perform(action);
}

void ConsoleHost::Perform(const Action& action) {
  TRakuBase& r = *interpreter_;
  std::string rest = action.text;
  std::string verb = NextWord(rest);
  std::string target = verb == "close" && TrimBlank(rest).empty() ? Sj("母艦") : NextWord(rest);
  TObjNode* part = PartsOf(r).Find(target);
  if (!part) {
    Warn(action.line, "no part " + SjisToUtf8(target) + "; skipped");
    return;
  }
  auto ints = [&](int count, std::vector<int>& out) {
    for (int i = 0; i < count; ++i) {
      int v = 0;
      if (!ReadInt(NextWord(rest), v)) return false;
      out.push_back(v);
    }
    return true;
  };
  std::vector<int> n;
  if (verb == "click" || verb == "dclick") {
    UserClick(r, *part, verb == "dclick");
  } else if (verb == "key") {
    if (!ints(1, n)) return Warn(action.line, "key wants a key code");
    UserKey(r, *part, n[0], rest);
  } else if (verb == "mouse-down" || verb == "mouse-up" || verb == "mouse-move") {
    if (!ints(2, n)) return Warn(action.line, verb + " wants x and y");
    int slot = verb == "mouse-down" ? kSlotMouseDown : verb == "mouse-up" ? kSlotMouseUp : kSlotMouseMove;
    UserMouse(r, *part, slot, n[0], n[1], rest);
  } else if (verb == "text") {
    // The rest of the line as it stands (one blank after the part's name).
    UserText(r, *part, rest);
  } else if (verb == "select") {
    if (!ints(1, n)) return Warn(action.line, "select wants an index");
    UserSelect(r, *part, n[0]);
  } else if (verb == "drop") {
    std::vector<std::string> files;
    std::size_t cursor = 0;
    std::string list = TrimBlankStr(rest);
    while (cursor < list.size()) files.push_back(ReadUntil("|", list, cursor));
    UserDrop(r, *part, files);
  } else if (verb == "resize") {
    if (!ints(2, n)) return Warn(action.line, "resize wants a width and a height");
    UserResize(r, *part, n[0], n[1]);
  } else if (verb == "navigate") {
    UserNavigate(r, *part, TrimBlankStr(rest));
  } else if (verb == "close") {
    UserClose(r, *part);
  } else {
    Warn(action.line, "unknown action " + verb + "; skipped");
  }
}

}  // namespace raku
