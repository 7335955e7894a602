// A host for the fuzz targets: keeps what a script shows, answers every
// question as if it was cancelled, and ends the program at the error window,
// as the console host does when no answer comes. Nothing waits: the loop
// services return at once.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/host.h"

namespace raku::fuzz {

class FuzzHost : public Host {
 public:
  // Everything shown (Shift-JIS), kept up to a limit; `shownBytes` counts it all.
  std::string shown;
  std::size_t shownBytes = 0;

  void DisplayLines(const std::vector<std::string>& lines) override {
    for (const auto& l : lines) Keep("", l);
  }
  void Say(const std::string& text) override { Keep("say:", text); }
  void Message(const std::string& text, const std::string& caption) override { Keep("message:" + caption + ":", text); }
  ErrorChoice ShowErrorWindow(const std::string& log, ErrorOffer) override {
    Keep("error window:", log);
    return ErrorChoice::Quit;
  }
  DebugChoice ShowDebugWindow(const DebugView& view) override {
    Keep("debug:", view.file + "(" + std::to_string(view.line) + ")");
    return DebugChoice::Continue;
  }
  int SelectButton(const std::string& question, const std::string& buttons) override {
    Keep("question:", question);
    return -1;
  }
  std::string MemoDialog(const std::string& caption, const std::string& text) override {
    Keep("memo:" + caption + ":", text);
    return text;
  }

 private:
  static constexpr std::size_t kKeep = 1 << 20;
  void Keep(const std::string& kind, const std::string& text) {
    shownBytes += kind.size() + text.size() + 1;
    if (shown.size() >= kKeep) return;
    shown += kind;
    shown += text;
    shown += '\n';
  }
};

// Moves the process into an empty folder of its own, so that a mutated
// script that reads or includes relative names finds none of the project's
// files. The folder is removed again at exit. Paths given to the fuzzer
// (corpus, dictionary, artifacts, the program itself in -fork mode) must be
// absolute.
inline char* EmptyFolder() {
  static char folder[] = "/tmp/rakupo-fuzz-XXXXXX";
  return folder;
}

inline void EnterEmptyFolder() {
  char* folder = EmptyFolder();
  if (!mkdtemp(folder) || chdir(folder) != 0) {
    std::perror("rakupo fuzz: no folder to run in");
    std::abort();
  }
  std::atexit([] { rmdir(EmptyFolder()); });
}

// Every run starts in that folder again: a script may change the working
// folder (作業フォルダ変更), and the next run must not find another folder's
// files.
inline void ReturnToEmptyFolder() {
  if (chdir(EmptyFolder()) != 0) {
    std::perror("rakupo fuzz: the folder to run in is gone");
    std::abort();
  }
}

}  // namespace raku::fuzz
