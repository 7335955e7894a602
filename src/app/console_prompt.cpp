/*
 * Handles the terminal side of console dialogs: Shift-JIS text goes out as UTF-8 lines, and one
 * input line comes back as Shift-JIS. WritePrompt builds "[name] message" and hands it to
 * WriteText. ReadAnswer reads the raw descriptor, and MatchChoice turns its answer into an index.
 */
#include "app/console_prompt.h"

#include <unistd.h>

#include <cerrno>

#include "base/encoding.h"
#include "base/sjis.h"
#include "os/ospath.h"

namespace raku {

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

void WritePrompt(std::FILE* f, const char* name, std::string_view message) {
  // What the program wrote before belongs before the question.
  std::fflush(stdout);
  // The name is converted to Shift-JIS so that the whole prompt is Shift-JIS before WriteText
  // converts it back.
  std::string text = "[" + Utf8ToSjis(name) + "]";
  if (!message.empty()) text += " " + std::string(message);
  WriteText(f, text);
}

std::optional<std::string> ReadAnswer() {
  std::string line;
  bool any = false;
  for (;;) {
    char c;
    ssize_t n = read(STDIN_FILENO, &c, 1);
    // A read interrupted by a signal, such as a Ctrl-C caught during a progress display, is
    // retried.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    any = true;
    if (c == '\n') break;
    line.push_back(c);
  }
  // A last line with no newline still counts; only reading nothing at all means end of input.
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // The CR is removed first, so an ESC line ending in CRLF also cancels.
  if (line == "\x1b") return std::nullopt;
  return ScriptTextFromBytes(line);
}

std::optional<std::size_t> MatchChoice(std::string_view answer, const std::vector<std::string>& choices) {
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i] == answer) return i;
  // A caption is matched first, so a caption that is literally "#1" wins over the index form.
  if (answer.size() >= 2 && answer[0] == '#') {
    std::size_t n = 0;
    for (char c : answer.substr(1)) {
      // Stopping once n exceeds the count keeps long digit strings from overflowing. With two
      // choices, "#3" and "#0" give nullopt.
      if (c < '0' || c > '9' || n > choices.size()) return std::nullopt;
      n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    if (n >= 1 && n <= choices.size()) return n - 1;
  }
  return std::nullopt;
}

}  // namespace raku
