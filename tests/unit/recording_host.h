// A host for unit tests: records everything the interpreter shows and asks,
// and answers dialogs as the test sets it up.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/encoding.h"
#include "core/host.h"

namespace raku::test {

class RecordingHost : public Host {
 public:
  // 表示, 言う and messages, in UTF-8.
  std::vector<std::string> shown;
  // Called with each displayed line as it is recorded.
  std::function<void(const std::string&)> onShow;
  // Messages and their captions as the interpreter passed them (Shift-JIS).
  std::vector<std::string> messages;
  std::vector<std::string> captions;
  // Error logs shown in the error window: UTF-8 and as passed (Shift-JIS).
  std::vector<std::string> errors;
  std::vector<std::string> errorWindows;
  ErrorChoice errorChoice = ErrorChoice::Continue;
  // What each debug window showed; false ends the program there.
  std::vector<DebugView> debugViews;
  bool debugGoesOn = true;
  // Button questions; answers are returned in order, -1 when none is left.
  std::vector<std::string> questions;
  std::vector<std::string> buttons;
  std::deque<int> answers;

  void DisplayLines(const std::vector<std::string>& lines) override {
    for (const auto& l : lines) {
      shown.push_back(SjisToUtf8(l));
      if (onShow) onShow(shown.back());
    }
  }
  void Say(const std::string& text) override { shown.push_back(SjisToUtf8(text)); }
  void Message(const std::string& text, const std::string& caption) override {
    shown.push_back(SjisToUtf8(text));
    messages.push_back(text);
    captions.push_back(caption);
  }
  ErrorChoice ShowErrorWindow(const std::string& log, ErrorOffer) override {
    errors.push_back(SjisToUtf8(log));
    errorWindows.push_back(log);
    return errorChoice;
  }
  DebugChoice ShowDebugWindow(const DebugView& view) override {
    debugViews.push_back(view);
    return debugGoesOn ? DebugChoice::Continue : DebugChoice::Stop;
  }
  int SelectButton(const std::string& question, const std::string& b) override {
    questions.push_back(question);
    buttons.push_back(b);
    if (answers.empty()) return -1;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  std::string MemoDialog(const std::string&, const std::string& text) override { return text; }
};

}  // namespace raku::test
