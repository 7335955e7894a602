// Events from outside the script: the one-shot timer (タイマー設定) and the
// events the host's watches queue (sockets, servers). They enter only
// between statements: a due one enters its label through the event entry,
// which interrupts the running code with an event frame, or runs the label
// by itself once the top level has ended. After the top level the program
// waits while something can still wake it and ends when nothing can.
#include <algorithm>
#include <chrono>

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

void TRakuBase::PostEvent(std::function<void(TRakuBase&)> enter) {
  queuedEvents_.push_back(std::move(enter));
  EventsPending = true;
}

void TRakuBase::CheckEvents() {
  if (TimerArmed && std::chrono::steady_clock::now() >= TimerDue) {
    FireTimer();
    return;  // one entry at a time: the next waits for the next boundary
  }
  if (queuedEvents_.empty()) return;
  std::function<void(TRakuBase&)> enter = std::move(queuedEvents_.front());
  queuedEvents_.pop_front();
  EventsPending = !queuedEvents_.empty();
  enter(*this);
}

void TRakuBase::WaitForEvents() {
  using Clock = std::chrono::steady_clock;
  while (!Closed && !StopRequested) {
    Clock::time_point now = Clock::now();
    if (EventsPending || (TimerArmed && now >= TimerDue)) {
      Cur = nullptr;
      RunTopLevel([this] { CheckEvents(); });
      continue;
    }
    if (!TimerArmed && !host.KeepsAlive()) break;
    // Wait in short slices so that the control channel's break is handled
    // while nothing runs.
    auto slice = std::chrono::milliseconds(50);
    if (TimerArmed) slice = std::min(slice, std::chrono::ceil<std::chrono::milliseconds>(TimerDue - now));
    host.WaitForActivity(slice);
    PollControlChannel();
  }
}

}  // namespace raku
