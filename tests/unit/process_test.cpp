/*
 * Tests the process helpers. SplitCommandLine splits a Shift-JIS command line by Windows quoting
 * rules, and ChildProcess starts a program with separate arguments and is polled with Wait.
 * StartDetached launches a program without leaving a child to reap, FindInPath and
 * IsExecutableFile locate programs, and the millisecond clocks advance. The fixture writes a shell
 * script into a scratch folder that records each argument on its own line in a .out file beside it
 * and exits with status 3.
 */
#include "os/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/encoding.h"

namespace raku {
namespace {

namespace fs = std::filesystem;

TEST(SplitCommandLine, TheWindowsRules) {
  struct Case {
    const char* text;
    std::vector<const char*> args;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"prog", {"prog"}},
      {"  prog  a   b ", {"prog", "a", "b"}},
      {"prog\ta", {"prog", "a"}},
      {R"("C:\Program Files\x.exe" "a b" c)", {R"(C:\Program Files\x.exe)", "a b", "c"}},
      {R"(a"b c"d e)", {"ab cd", "e"}},
      {R"("" x)", {"", "x"}},
      {R"("a ""quoted"" b")", {R"(a "quoted" b)"}},
      {R"(a\"b)", {R"(a"b)"}},
      {R"(a\\"b c")", {R"(a\b c)"}},
      {R"(a\\\"b)", {R"(a\"b)"}},
      {R"(dir\sub\x.rkp)", {R"(dir\sub\x.rkp)"}},
      {R"("unclosed a b)", {"unclosed a b"}},
      // The second byte of 表 and ソ is 0x5C: it never escapes a quote.
      {"表\"a b\" ソ", {"表a b", "ソ"}},
      {"\"表\" 能", {"表", "能"}},
  };
  // Both sides go through Utf8ToSjis because splitting works on Shift-JIS bytes, where a trail
  // byte of 0x5C must not count as a backslash.
  for (const Case& c : cases) {
    std::vector<std::string> expected;
    for (const char* a : c.args) expected.push_back(Utf8ToSjis(a));
    EXPECT_EQ(SplitCommandLine(Utf8ToSjis(c.text)), expected) << c.text;
  }
}

// A scratch folder with a script that records its arguments.
class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/rakupo_process_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    recorder_ = dir_ + "/record";
    // $0.out puts the output beside the script's own path; exit 3 gives ExitStatus a non-zero
    // value to check.
    std::ofstream(recorder_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"\nexit 3\n";
    fs::permissions(recorder_, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Recorded() {
    std::ifstream in(recorder_ + ".out");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir_, recorder_;
};

TEST_F(ProcessTest, WaitsForTheChildAndKeepsArgumentsApart) {
  ChildProcess child;
  int error = -1;
  // The arguments hold a blank, a shell variable, a quote with a semicolon and an empty string;
  // the recorded lines show each reached the script unchanged, except the first, which the loop
  // over $@ skips.
  ASSERT_TRUE(child.Start(recorder_, {"record", "a b", "$HOME", "'; ls", ""}, error));
  EXPECT_EQ(error, 0);
  int rounds = 0;
  while (!child.Wait(100)) ASSERT_LT(++rounds, 100);
  EXPECT_FALSE(child.Running());
  EXPECT_EQ(child.ExitStatus(), 3);
  EXPECT_EQ(Recorded(), "a b\n$HOME\n'; ls\n\n");
}

TEST_F(ProcessTest, AProgramThatCannotRunIsReportedAtOnce) {
  ChildProcess child;
  int error = 0;
  // Start returns false and puts the errno in error: a missing file gives ENOENT, a file without
  // execute permission EACCES.
  EXPECT_FALSE(child.Start(dir_ + "/missing", {"missing"}, error));
  EXPECT_EQ(error, ENOENT);
  std::ofstream(dir_ + "/plain") << "not a program";
  fs::permissions(dir_ + "/plain", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(child.Start(dir_ + "/plain", {"plain"}, error));
  EXPECT_EQ(error, EACCES);
  EXPECT_FALSE(StartDetached(dir_ + "/missing", {"missing"}, error));
  EXPECT_EQ(error, ENOENT);
}

TEST_F(ProcessTest, ADetachedChildRunsAndLeavesNoZombie) {
  int error = -1;
  ASSERT_TRUE(StartDetached(recorder_, {"record", "x", "y z"}, error));
  for (int i = 0; i < 100 && Recorded().empty(); ++i) SleepMs(50);
  EXPECT_EQ(Recorded(), "x\ny z\n");
  // The intermediate was reaped and the program is init's child: this
  // process has no child left to wait for.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(ProcessTest, TheChildKeepsNoDescriptorOfOurs) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);  // inheritable on purpose
  std::string lister = dir_ + "/fds";
  std::ofstream(lister) << "#!/bin/sh\nls /proc/$$/fd > \"$0.out\"\n";
  fs::permissions(lister, fs::perms::owner_all);
  ChildProcess child;
  int error = 0;
  // The child lists its own open descriptors; any from 3 to 9 would be inherited from this
  // process, such as the pipe's.
  ASSERT_TRUE(child.Start(lister, {"fds"}, error));
  while (!child.Wait(100)) {
  }
  close(fds[0]);
  close(fds[1]);
  std::ifstream in(lister + ".out");
  std::string fd;
  std::vector<std::string> open;
  while (in >> fd) open.push_back(fd);
  // 0, 1, 2, and the one the shell holds for reading its script.
  for (const std::string& f : open) EXPECT_TRUE(f == "0" || f == "1" || f == "2" || std::stoi(f) >= 10) << f;
}

TEST_F(ProcessTest, FindsProgramsOnPath) {
  const char* old = std::getenv("PATH");
  std::string saved = old ? old : "";
  // A missing folder first on PATH is passed over, and a name holding a slash gives an empty
  // result.
  setenv("PATH", ("/nonexistent:" + dir_).c_str(), 1);
  EXPECT_EQ(FindInPath("record"), recorder_);
  EXPECT_EQ(FindInPath("absent"), "");
  EXPECT_EQ(FindInPath("a/record"), "");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(IsExecutableFile(recorder_));
  EXPECT_FALSE(IsExecutableFile(dir_));
}

TEST(Clock, MonotonicAndTicks) {
  std::int64_t a = MonotonicMs();
  SleepMs(20);
  std::int64_t b = MonotonicMs();
  EXPECT_GE(b - a, 20);
  // The tick count is the same clock, cut to 32 bits.
  EXPECT_LT(static_cast<std::uint32_t>(TickCount32() - static_cast<std::uint32_t>(b)), 1000u);
}

}  // namespace
}  // namespace raku
