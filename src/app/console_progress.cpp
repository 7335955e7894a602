// The progress window without a window. A status line that rewrites itself
// only makes sense on a terminal, so pipes and logs get nothing. Ctrl-C,
// which would otherwise end the program, presses the stop button instead
// while a stoppable transfer runs; before and after, it ends the program
// as always.
#include <unistd.h>

#include <csignal>

#include "app/console_host.h"
#include "base/encoding.h"

namespace raku {

namespace {

volatile std::sig_atomic_t interruptPressed = 0;

void OnInterrupt(int) { interruptPressed = 1; }

}  // namespace

void ConsoleHost::OpenProgress(const std::string& message, std::function<void()> stop) {
  CloseProgress();
  progressOpen_ = true;
  progressOnTerminal_ = isatty(STDERR_FILENO) == 1;
  progressMessage_ = SjisToUtf8(message);
  progressPercent_ = -1;
  progressStop_ = std::move(stop);
  if (progressStop_) {
    interruptPressed = 0;
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &savedInterrupt_);
  }
  DrawProgressLine();
}

void ConsoleHost::SetProgress(std::int64_t done, std::int64_t total) {
  if (!progressOpen_) return;
  int percent =
      total > 0 ? static_cast<int>(std::min<std::int64_t>(100, std::max<std::int64_t>(0, done * 100 / total))) : -1;
  if (percent == progressPercent_) return;
  progressPercent_ = percent;
  DrawProgressLine();
}

void ConsoleHost::SetProgressMessage(const std::string& message) {
  if (!progressOpen_) return;
  progressMessage_ = SjisToUtf8(message);
  DrawProgressLine();
}

void ConsoleHost::CloseProgress() {
  if (!progressOpen_) return;
  if (progressOnTerminal_) {
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
  }
  if (progressStop_) sigaction(SIGINT, &savedInterrupt_, nullptr);
  progressStop_ = nullptr;
  progressOpen_ = false;
}

void ConsoleHost::DrawProgressLine() {
  if (!progressOnTerminal_) return;
  std::fprintf(stderr, "\r\033[K[進行度表示] %s", progressMessage_.c_str());
  if (progressPercent_ >= 0) std::fprintf(stderr, " %d%%", progressPercent_);
  if (progressStop_) std::fputs(" (Ctrl-C: 中止)", stderr);
  std::fflush(stderr);
}

void ConsoleHost::ProcessEvents() {
  Host::ProcessEvents();
  if (interruptPressed && progressStop_) {
    interruptPressed = 0;
    progressStop_();
  }
}

}  // namespace raku
