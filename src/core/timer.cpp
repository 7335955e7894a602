// The script's one-shot timer (タイマー設定). It fires only between
// statements: a due timer enters its label through the event entry, which
// interrupts the running code with an event frame, or runs the label by
// itself once the top level has ended. After the top level the program
// waits for an armed timer and ends when nothing is armed any more.
#include <algorithm>
#include <chrono>
#include <thread>

#include "core/raku.h"

namespace raku {

void TRakuBase::ArmTimer(THashNode* label, std::int64_t milliseconds) {
  TimerTarget = label->Body();
  TimerFile = label->Info;
  TimerDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  TimerArmed = true;
}

void TRakuBase::DisarmTimer(bool forgetTarget) {
  TimerArmed = false;
  if (forgetTarget) TimerTarget = nullptr;
}

void TRakuBase::FireTimer() {
  TimerArmed = false;
  if (!TimerTarget) return;
  SourceName = TimerFile;
  EnterEvent(TimerTarget);
}

void TRakuBase::CheckTimer() {
  if (TimerArmed && std::chrono::steady_clock::now() >= TimerDue) FireTimer();
}

void TRakuBase::WaitForTimers() {
  using Clock = std::chrono::steady_clock;
  while (TimerArmed && !Closed && !StopRequested) {
    // Wait in short slices so that the host's events and the control
    // channel's break are handled while nothing runs.
    Clock::time_point now = Clock::now();
    if (now < TimerDue) {
      host.ProcessEvents();
      PollControlChannel();
      std::this_thread::sleep_for(std::min<Clock::duration>(TimerDue - now, std::chrono::milliseconds(50)));
      continue;
    }
    Cur = nullptr;
    RunTopLevel([this] { FireTimer(); });
  }
}

}  // namespace raku
