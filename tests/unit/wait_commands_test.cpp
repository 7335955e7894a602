// 待つ and 起動して終了まで待機 keep the host's events flowing while they wait,
// and a request to stop ends the wait however long it was to be.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "base/encoding.h"
#include "core/raku.h"
#include "gui/display_commands.h"
#include "lang/constants.h"
#include "lang/control.h"
#include "lang/core_commands.h"
#include "os/process.h"
#include "system/process_commands.h"
#include "system/time_commands.h"
#include "unit/recording_host.h"

namespace raku {
namespace {

namespace fs = std::filesystem;

// Counts every time a waiting command hands control to the host, through either ProcessEvents or
// WaitForActivity. It calls onEvents after counting, so a test can act on the n-th handoff.
class EventCountingHost : public test::RecordingHost {
 public:
  int processed = 0;
  std::function<void()> onEvents;
  void ProcessEvents() override { Tick(); }
  void WaitForActivity(std::chrono::milliseconds timeout) override {
    // Sleeps for the whole timeout, as a host with no activity would, so real time passes between
    // ticks.
    std::this_thread::sleep_for(timeout);
    Tick();
  }

 private:
  void Tick() {
    ++processed;
    if (onEvents) onEvents();
  }
};

class WaitCommands : public ::testing::Test {
 protected:
  void Run(const char* utf8Script) {
    r.SetSource("t.rkp", Utf8ToSjis(utf8Script));
    ASSERT_TRUE(r.Prepare()) << (host.errors.empty() ? "" : host.errors.back());
    r.RunMain();
  }

  EventCountingHost host;
  // Declared after host because r is built with host, and members are built in declaration order.
  TRakuBase r{host, {&kCoreFamily, &kControlFamily, &kDisplayFamily, &kTimeFamily, &kProcessFamily, &kConstantsFamily}};
};

TEST_F(WaitCommands, AStopRequestEndsALongWait) {
  host.onEvents = [&] {
    // The third handoff requests a stop; the 1,000,000-second wait must then end within 5 seconds,
    // and the following 表示 must not run.
    if (host.processed == 3) r.StopRequested = true;
  };
  std::int64_t start = MonotonicMs();
  Run("1000000秒 待つ\r\n「続き」と 表示\r\n");
  EXPECT_LT(MonotonicMs() - start, 5000);
  // Exactly 3: the wait returns at the first handoff after the request.
  EXPECT_EQ(host.processed, 3);
  EXPECT_TRUE(host.shown.empty());  // the run stopped after the wait
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(WaitCommands, EventsFlowWhileAChildRunsAndAStopEndsTheWait) {
  char tmpl[] = "/tmp/rakupo_wait_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  std::string program = dir + "/slow";
  // Records its pid, then waits far longer than the test.
  std::ofstream(program) << "#!/bin/sh\necho $$ > \"$0.pid\"\nexec sleep 60\n";
  fs::permissions(program, fs::perms::owner_all);
  host.onEvents = [&] {
    // The stop is requested only once the pid file has content, so the child is known to be
    // running.
    if (fs::exists(program + ".pid") && fs::file_size(program + ".pid") > 0) r.StopRequested = true;
  };
  std::int64_t start = MonotonicMs();
  Run(("「" + program + "」を 起動して終了まで待機\r\n「続き」と 表示\r\n").c_str());
  EXPECT_LT(MonotonicMs() - start, 10000);
  EXPECT_GE(host.processed, 1);
  EXPECT_TRUE(host.shown.empty());
  EXPECT_TRUE(host.errors.empty());
  pid_t pid = 0;
  std::ifstream(program + ".pid") >> pid;
  ASSERT_GT(pid, 0);
  // Ends the sleep so it does not outlast the test.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  fs::remove_all(dir);
}

TEST_F(WaitCommands, TheWaitingChildHasEndedWhenTheCommandReturns) {
  char tmpl[] = "/tmp/rakupo_wait_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  std::string program = dir + "/late";
  std::ofstream(program) << "#!/bin/sh\nsleep 0.3\necho done > \"$0.out\"\n";
  fs::permissions(program, fs::perms::owner_all);
  // With no stop, the command returns only after the child has slept and written its file, so the
  // .out file exists and 表示 runs.
  Run(("「" + program + "」を 起動して終了まで待機\r\n「続き」と 表示\r\n").c_str());
  EXPECT_TRUE(fs::exists(program + ".out"));
  EXPECT_EQ(host.shown, std::vector<std::string>{"続き"});
  EXPECT_TRUE(host.errors.empty()) << host.errors.front();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace raku
