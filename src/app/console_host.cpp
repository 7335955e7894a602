#include "app/console_host.h"

#include <string_view>

#include "base/encoding.h"
#include "base/sjis.h"

namespace raku {

namespace {

// Writes Shift-JIS text to a stream in UTF-8 with the line breaks of the
// terminal; a final line break is added when missing.
void WriteText(std::FILE* f, std::string_view sjis) {
  std::vector<std::string> lines;
  SplitLines(sjis, lines);
  for (const auto& line : lines) {
    std::string u = SjisToUtf8(line);
    std::fwrite(u.data(), 1, u.size(), f);
    std::fputc('\n', f);
  }
  std::fflush(f);
}

}  // namespace

void ConsoleHost::DisplayLines(const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    std::string u = SjisToUtf8(line);
    std::fwrite(u.data(), 1, u.size(), stdout);
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
}

void ConsoleHost::Say(const std::string& text) { WriteText(stdout, text); }

void ConsoleHost::Warning(const std::string& line) { WriteText(stderr, line); }

void ConsoleHost::Message(const std::string& text, const std::string& caption) { WriteText(stdout, text); }

ErrorChoice ConsoleHost::ShowErrorWindow(const std::string& log) {
  std::fflush(stdout);
  WriteText(stderr, log);
  return ErrorChoice::Quit;
}

bool ConsoleHost::ShowDebugWindow(const std::string& report) {
  WriteText(stderr, report);
  return true;
}

// Reads one line of standard input (UTF-8); false at the end of input.
static bool ReadAnswer(std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(stdin)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

int ConsoleHost::SelectButton(const std::string& question, const std::string& buttons) {
  WriteText(stdout, question);
  std::vector<std::string> choices;
  SplitLines(buttons, choices);
  std::string answer;
  if (!ReadAnswer(answer)) return -1;
  std::string sjis = Utf8ToSjis(TrimBlank(answer));
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i] == sjis) return static_cast<int>(i);
  return -1;
}

std::string ConsoleHost::MemoDialog(const std::string& caption, const std::string& text) {
  WriteText(stdout, caption);
  WriteText(stdout, text);
  return text;
}

}  // namespace raku
