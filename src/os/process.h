// Starting other programs: splitting a command text into arguments, finding
// a program on PATH, starting it with or without waiting, and the clocks the
// waiting commands use. No shell is ever involved: arguments reach the
// program exactly as split.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace raku {

// Splits a command text (Shift-JIS) into arguments as Windows programs split
// their command line: blanks separate, double quotes group (and are removed),
// "" inside quotes is a literal quote, and backslashes escape a quote
// (2n backslashes and a quote give n backslashes, 2n+1 give n and a literal
// quote); other backslashes stay as written. The second byte of a two-byte
// character is never a backslash.
std::vector<std::string> SplitCommandLine(std::string_view text);

// The full path (UTF-8) of an executable `name` found on PATH, or "".
std::string FindInPath(const std::string& name);
// A regular file the user may execute.
bool IsExecutableFile(const std::string& osPath);
// A desktop or display is available to open documents and show windows.
bool HasDisplay();

// The descriptor number under which a child gets the one descriptor passed
// to it.
constexpr int kPassedDescriptor = 3;

// A started child that this process waits for.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Runs `program` (a path, UTF-8) with `args` (args[0] is the program's own
  // name). False with errno's value in `error` when it cannot be started
  // (missing, not executable, not a program): that is known before this
  // returns. The child inherits standard input and output, the working folder
  // and the environment, and no other descriptor but `passFd`, when given,
  // as kPassedDescriptor.
  bool Start(const std::string& program, const std::vector<std::string>& args, int& error, int passFd = -1);
  // Waits at most `timeoutMs` for the child to end; true once it has ended
  // (it is reaped then, and ExitStatus tells how it ended).
  bool Wait(int timeoutMs);
  bool Running() const { return pid_ > 0 && !ended_; }
  // The exit status, or 128 + the signal that ended it.
  int ExitStatus() const { return status_; }

 private:
  pid_t pid_ = -1;
  int pidfd_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

// Starts a program nobody waits for. An intermediate process starts it and
// ends at once, so the program belongs to init (or the nearest subreaper),
// which reaps it: no zombie is left behind and no SIGCHLD handler is needed.
// Errors as for ChildProcess::Start. `passFd`, when given, is the one
// descriptor the program inherits, as kPassedDescriptor.
bool StartDetached(const std::string& program, const std::vector<std::string>& args, int& error, int passFd = -1);

// Milliseconds of a monotonic clock (never wraps, unaffected by changes of the
// wall clock).
std::int64_t MonotonicMs();
// The same clock as a 32-bit millisecond counter that wraps, as the tick count
// scripts see.
std::uint32_t TickCount32();
void SleepMs(std::int64_t ms);

// The local wall-clock time, split.
struct LocalTime {
  int year, month, day, hour, minute, second, millisecond;
};
LocalTime LocalTimeNow();

}  // namespace raku
