/*
 * Starts programs with fork and execv, never through a shell, and provides the argument splitting,
 * PATH search and clocks around that. Start and StartDetached share one scheme. An ExecPlan is
 * built before fork, and a close-on-exec pipe carries execv's errno from the child. The parent's
 * read gets 0 once exec closes the pipe, so a failed start is known before either returns.
 * ChildProcess keeps the pid and, when the kernel gives one, a pidfd that Wait polls before
 * reaping with waitpid. StartDetached forks twice and reaps only the middle process.
 */
#include "os/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/sjis.h"

namespace raku {

// For `"a b"c \\"d"`, the quotes group "a b" and c joins it, giving `a bc`. Next, two backslashes
// before a quote leave one, and that quote then opens a group around d, giving `\d`.
std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  for (;;) {
    while (i < n && blank(text[i])) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n) {
      char c = text[i];
      if (!quoted && blank(c)) break;
      // Two-byte characters are checked first, so a trail byte is never read as a backslash or a
      // quote.
      if (CharLen(text, i) == 2) {
        arg.append(text.substr(i, 2));
        i += 2;
      } else if (c == '\\') {
        std::size_t count = 0;
        while (i < n && text[i] == '\\') ++count, ++i;
        if (i < n && text[i] == '"') {
          arg.append(count / 2, '\\');
          if (count % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(count, '\\');
        }
      } else if (c == '"') {
        if (quoted && i + 1 < n && text[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += c;
        ++i;
      }
    }
    // Pushing after the loop lets `""` give an empty argument, while trailing blanks give none.
    out.push_back(std::move(arg));
  }
  return out;
}

bool IsExecutableFile(const std::string& osPath) {
  struct stat st;
  return stat(osPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(osPath.c_str(), X_OK) == 0;
}

std::string FindInPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return "";
  const char* path = std::getenv("PATH");
  // With PATH unset the fallback list is searched. With PATH set but empty, the single empty entry
  // searches ".".
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (;;) {
    std::size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return "";
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

namespace {

// What the child needs, made before fork: after it, only calls that are safe
// in a forked child are made.
struct ExecPlan {
  std::string program;
  std::vector<std::string> args;
  int passFd = -1;  // becomes descriptor kPassedDescriptor of the child
  // argv points into the strings of `args`, so Prepare must run once `args` is final, and a copy
  // of a prepared plan would point into the original's strings.
  std::vector<char*> argv;
  void Prepare() {
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
  }
};

// In the forked child: default signal handling and an empty mask, no
// descriptor but 0, 1 and 2 (and the passed one, and the error pipe, closed
// by exec), then the program. When exec fails, its errno goes up the pipe.
[[noreturn]] void ExecChild(const ExecPlan& plan, int errorPipe) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
  int firstFree = 3;
  if (plan.passFd >= 0) {
    // The pipe moves above the passed descriptor's place first.
    if (errorPipe <= kPassedDescriptor) errorPipe = fcntl(errorPipe, F_DUPFD_CLOEXEC, kPassedDescriptor + 1);
    if (plan.passFd == kPassedDescriptor)
      fcntl(kPassedDescriptor, F_SETFD, 0);
    else
      dup2(plan.passFd, kPassedDescriptor);
    firstFree = kPassedDescriptor + 1;
  }
  // Everything from firstFree up is closed except the pipe. With a passed descriptor and the pipe
  // at 7, that closes 4 to 6 and 8 upward.
  if (errorPipe > firstFree) close_range(firstFree, errorPipe - 1, 0);
  close_range(errorPipe + 1 > firstFree ? errorPipe + 1 : firstFree, ~0U, 0);
  execv(plan.program.c_str(), plan.argv.data());
  int e = errno;
  ssize_t written = write(errorPipe, &e, sizeof e);
  (void)written;
  // The pipe is close-on-exec, so only this failure path writes to it.
  _exit(127);
}

// Reads the errno a failed exec sent, or 0 once the pipe closes without one.
int ReadExecError(int fd) {
  int e = 0;
  for (;;) {
    ssize_t got = read(fd, &e, sizeof e);
    if (got < 0 && errno == EINTR) continue;
    return got == static_cast<ssize_t>(sizeof e) ? e : 0;
  }
}

void ReapBlocking(pid_t pid, int* status) {
  while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
}

int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

}  // namespace

ChildProcess::~ChildProcess() {
  if (pidfd_ >= 0) close(pidfd_);
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args, int& error, int passFd) {
  ExecPlan plan{program, args, passFd, {}};
  plan.Prepare();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = errno;
    return false;
  }
  pid_t pid = fork();
  if (pid == 0) ExecChild(plan, fds[1]);
  // errno is saved before close can change it.
  int forkError = errno;
  // The parent's write end must be closed, or the read below would never see end of file after a
  // successful exec.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    error = forkError;
    return false;
  }
  // This blocks until the child's exec succeeds (the pipe closes) or fails (errno arrives).
  error = ReadExecError(fds[0]);
  close(fds[0]);
  if (error != 0) {
    int status;
    // The failed child exits at once with 127, and it is reaped here so no zombie stays.
    ReapBlocking(pid, &status);
    return false;
  }
  pid_ = pid;
  // When pidfd_open fails, pidfd_ stays negative and Wait sleeps the whole timeout instead.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  return true;
}

bool ChildProcess::Wait(int timeoutMs) {
  if (pid_ <= 0 || ended_) return true;
  int status = 0;
  pid_t got = waitpid(pid_, &status, WNOHANG);
  if (got == 0 && timeoutMs > 0) {
    if (pidfd_ >= 0) {
      struct pollfd p = {pidfd_, POLLIN, 0};
      // A pidfd becomes readable when the child ends, so the poll can return before the timeout.
      poll(&p, 1, timeoutMs);
    } else {
      SleepMs(timeoutMs);
    }
    got = waitpid(pid_, &status, WNOHANG);
  }
  // ECHILD means the child was already reaped elsewhere; it counts as ended with status 0.
  if (got == pid_ || (got < 0 && errno == ECHILD)) {
    ended_ = true;
    status_ = got == pid_ ? DecodeStatus(status) : 0;
  }
  return ended_;
}

bool StartDetached(const std::string& program, const std::vector<std::string>& args, int& error, int passFd) {
  ExecPlan plan{program, args, passFd, {}};
  plan.Prepare();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = errno;
    return false;
  }
  pid_t middle = fork();
  if (middle == 0) {
    // The middle process only forks and exits. Its copy of the write end closes at _exit, and the
    // grandchild's copy closes at exec.
    pid_t pid = fork();
    if (pid == 0) ExecChild(plan, fds[1]);
    if (pid < 0) {
      int e = errno;
      ssize_t written = write(fds[1], &e, sizeof e);
      (void)written;
    }
    _exit(0);
  }
  int forkError = errno;
  close(fds[1]);
  if (middle < 0) {
    close(fds[0]);
    error = forkError;
    return false;
  }
  int status;
  // The middle process is reaped first. The read then waits until the grandchild's exec closes its
  // copy of the pipe or reports a failure.
  ReapBlocking(middle, &status);
  error = ReadExecError(fds[0]);
  close(fds[0]);
  return error == 0;
}

std::int64_t MonotonicMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Truncation wraps every 2^32 ms, about 49.7 days.
std::uint32_t TickCount32() { return static_cast<std::uint32_t>(MonotonicMs()); }

void SleepMs(std::int64_t ms) {
  if (ms <= 0) return;
  struct timespec ts = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
  // nanosleep leaves the remaining time in ts, so a retry after EINTR sleeps only the rest. For
  // example, 1500 ms starts as {1, 500000000}.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

LocalTime LocalTimeNow() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm = {};
  time_t secs = ts.tv_sec;
  localtime_r(&secs, &tm);
  // tm_sec can be 60 during a leap second.
  int second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second stays in its minute
  return {tm.tm_year + 1900,
          tm.tm_mon + 1,
          tm.tm_mday,
          tm.tm_hour,
          tm.tm_min,
          second,
          static_cast<int>(ts.tv_nsec / 1000000)};
}

}  // namespace raku
