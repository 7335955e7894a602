// The console host's error and debug windows: what they show goes to
// standard error, and so do their prompts; the answer is a line of
// standard input.
#include <cctype>
#include <string_view>

#include "app/console_host.h"
#include "app/console_prompt.h"
#include "base/encoding.h"
#include "base/sjis.h"
#include "core/messages.h"

namespace raku {

namespace {

// The answer's one letter in lower case: '\0' at the end of input, ' ' for
// an answer that is not a single letter (a line of data a pipe meant for the
// script must not pass for "o").
char AnswerLetter() {
  std::optional<std::string> answer = ReadAnswer();
  if (!answer) return '\0';
  std::string_view a = TrimBlank(*answer);
  if (a.size() != 1) return ' ';
  return static_cast<char>(std::tolower(static_cast<unsigned char>(a[0])));
}

// A value on one line of the report.
std::string OneLine(const std::string& value) { return ReplaceAll(ReplaceAll(value, "\r\n", "\\n"), "\n", "\\n"); }

}  // namespace

ErrorChoice ConsoleHost::ShowErrorWindow(const std::string& log, ErrorOffer offer) {
  std::fflush(stdout);
  WriteText(stderr, log);
  if (offer == ErrorOffer::EndOnly) return ErrorChoice::Quit;
  bool canDebug = offer == ErrorOffer::ContinueOrDebug;
  WriteText(stderr, RawText(canDebug ? Msg::ErrorWindowPromptDebug : Msg::ErrorWindowPrompt));
  switch (AnswerLetter()) {
    case 'o':
      return ErrorChoice::Continue;
    case 'd':
      return canDebug ? ErrorChoice::Debug : ErrorChoice::Quit;
    default:
      return ErrorChoice::Quit;
  }
}

DebugChoice ConsoleHost::ShowDebugWindow(const DebugView& view) {
  std::fflush(stdout);
  std::string out = Text(Msg::DebugReport, {view.file, std::to_string(view.line)});
  int i = 0;
  for (const auto& f : view.frames) {
    out += "\r\n";
    out += Text(Msg::DebugFrame,
                {std::to_string(i++), std::to_string(f.kind), std::to_string(f.counter), std::to_string(f.limit)});
  }
  // The script's own words (level 0 and deeper) and それ; the system's
  // variables only when asked for by name.
  static const std::string& kSore = Sj("それ");
  for (const auto& v : view.variables) {
    if (!view.focus.empty() ? v.name != view.focus : v.level < 0 && v.name != kSore) continue;
    out += "\r\n";
    out += Text(Msg::DebugVariable, {v.name, OneLine(v.value), v.type, std::to_string(v.level)});
  }
  WriteText(stderr, out);
  for (;;) {
    WriteText(stderr, RawText(Msg::DebugWindowPrompt));
    switch (AnswerLetter()) {
      case 'o':
        return DebugChoice::Continue;
      case 'l':
        return DebugChoice::LineStep;
      case 'c':
      case '\0':
        return DebugChoice::Stop;
      default:
        break;  // asked again
    }
  }
}

}  // namespace raku
