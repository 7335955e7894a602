/*
 * Implements the console host's output and simple questions. Each text is converted from Shift-JIS
 * to UTF-8, with most output on standard output and warnings on standard error. Message drops its
 * caption, and MemoDialog only shows the text and returns it unchanged.
 */
#include "app/console_host.h"

#include <string_view>

#include "app/console_prompt.h"
#include "base/encoding.h"
#include "base/sjis.h"
#include "gui/picture.h"
#include "gui/picture_files.h"

namespace raku {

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

// Buttons are given one per line. Returns -1 at end of input or when the trimmed answer matches no
// caption and no "#n".
int ConsoleHost::SelectButton(const std::string& question, const std::string& buttons) {
  WriteText(stdout, question);
  std::vector<std::string> choices;
  SplitLines(buttons, choices);
  std::optional<std::string> answer = ReadAnswer();
  if (!answer) return -1;
  std::optional<std::size_t> i = MatchChoice(TrimBlankStr(*answer), choices);
  return i ? static_cast<int>(*i) : -1;
}

std::string ConsoleHost::MemoDialog(const std::string& caption, const std::string& text) {
  WriteText(stdout, caption);
  WriteText(stdout, text);
  return text;
}

bool ConsoleHost::SetIcon(const std::string& path) {
  Picture picture;
  std::string why;
  // The picture is decoded only to report failure; it is then discarded.
  return DecodePictureFile(path, picture, why) && !picture.Empty();
}

}  // namespace raku
