// The control channel of a companion editor: a local socket that takes one
// macro line per connection ("line", "pause", "break").
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lang/constants.h"
#include "lang/control.h"
#include "lang/core_commands.h"
#include "lang/error_commands.h"
#include "lang/functions.h"
#include "base/encoding.h"
#include "core/host.h"
#include "os/ospath.h"
#include "core/raku.h"
#include "gui/display_commands.h"
#include "unit/recording_host.h"

namespace raku {
namespace {

namespace fs = std::filesystem;

using test::RecordingHost;

// Connects to the channel and sends one macro (with its line break unless
// told otherwise); returns the client socket.
int SendMacro(const std::string& path, const std::string& macro, bool newline = true) {
  // Opens a Unix stream socket; SOCK_CLOEXEC keeps the descriptor from passing into any child
  // process.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Copies the path together with its terminating zero, so the path must be shorter than sun_path.
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  std::string text = newline ? macro + "\n" : macro;
  // An empty macro sent without a line break writes nothing. A short write counts as a failure:
  // the socket is closed and -1 is returned, as for a failed connect.
  if (!text.empty() && write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    close(fd);
    return -1;
  }
  // Without a line break, shutting the write side gives the channel end-of-file, and that is how
  // it learns the macro is complete.
  if (!newline) shutdown(fd, SHUT_WR);
  return fd;
}

// Everything the channel wrote back until it closed the connection.
std::string ReadReply(int fd) {
  std::string out;
  char buf[256];
  pollfd pfd{fd, POLLIN, 0};
  // Each poll waits up to 2000 ms. The loop ends on that timeout, on end-of-file (read returns 0)
  // or on a read error, so a channel that never closes still returns after two silent seconds.
  while (poll(&pfd, 1, 2000) > 0) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  // The descriptor is closed here, so each socket returned by SendMacro must go through ReadReply
  // exactly once.
  close(fd);
  return out;
}

class ControlChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    host.errorChoice = ErrorChoice::Quit;  // the console's answer: end the program
    // mkdtemp replaces the six X's in place, so pattern then names the folder it created.
    char pattern[] = "/tmp/rakupo-channel-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    runtimeDir = pattern;
    // The earlier XDG_RUNTIME_DIR is kept so TearDown can restore it, or unset the variable when
    // there was none.
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
      hadRuntimeDir = true;
      savedRuntimeDir = old;
    }
    setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
  }
  void TearDown() override {
    // The channel is closed before the folder goes, and remove_all takes an error_code, so a
    // failed removal does not throw out of TearDown.
    r.CloseControlChannel();
    if (hadRuntimeDir) setenv("XDG_RUNTIME_DIR", savedRuntimeDir.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    fs::remove_all(runtimeDir, ec);
  }

  // Prepares a script (UTF-8 text, lines ending in LF) as a loaded script file.
  void Prepare(const std::string& script) {
    r.SetSource("test.rkp", ScriptTextFromBytes(script));
    ASSERT_TRUE(r.Prepare());
  }

  // The expected socket path is the runtime folder, then "rakupo-", the process id and ".sock";
  // pid 4321 gives runtimeDir + "/rakupo-4321.sock".
  std::string Path() const { return runtimeDir + "/rakupo-" + std::to_string(getpid()) + ".sock"; }

  RecordingHost host;
  TRakuBase r{host,
              {&kCoreFamily, &kControlFamily, &kFunctionFamily, &kErrorFamily, &kDisplayFamily, &kConstantsFamily}};
  std::string runtimeDir, savedRuntimeDir;
  bool hadRuntimeDir = false;
};

TEST_F(ControlChannel, SocketIsNamedAfterTheProcessInTheRuntimeFolder) {
  r.OpenControlChannel();
  EXPECT_EQ(r.ControlSocketPath, Path());
  struct stat st {};
  ASSERT_EQ(stat(Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  r.CloseControlChannel();
  EXPECT_FALSE(fs::exists(Path()));
  // After closing, the socket field reads -1 as well as the file being gone.
  EXPECT_EQ(r.ControlSocket, -1);
}

TEST_F(ControlChannel, WithoutARuntimeFolderTheSocketGoesToTmp) {
  unsetenv("XDG_RUNTIME_DIR");
  r.OpenControlChannel();
  std::string expected = "/tmp/rakupo-" + std::to_string(getpid()) + ".sock";
  EXPECT_EQ(r.ControlSocketPath, expected);
  EXPECT_TRUE(fs::exists(expected));
  r.CloseControlChannel();
  EXPECT_FALSE(fs::exists(expected));
}

TEST_F(ControlChannel, LineRepliesTheRunningLine) {
  Prepare("「a」と表示\n");
  r.OpenControlChannel();
  r.Cur = nullptr;
  r.LineNo = 6;  // 0-based
  int plain = SendMacro(Path(), "line");
  // With the "quillet" argument the reply reads "row N" rather than "実行ライン:N".
  int editor = SendMacro(Path(), "line quillet");
  ASSERT_GE(plain, 0);
  ASSERT_GE(editor, 0);
  // A single poll answers both connections that are already waiting on the socket.
  r.PollControlChannel();
  EXPECT_EQ(ReadReply(plain), "実行ライン:7\n");
  EXPECT_EQ(ReadReply(editor), "row 7\n");
  EXPECT_FALSE(r.StopRequested);
}

TEST_F(ControlChannel, LineIsTakenFromThePositionInTheText) {
  Prepare("「a」と表示\n「b」と表示\n「c」と表示\n");
  r.OpenControlChannel();
  const std::string& text = *r.Includes[0];
  std::size_t at = text.find("\"b\"");  // 「b」 after preprocessing
  ASSERT_NE(at, std::string::npos);
  // Cur points into the preprocessed text of the first include, and the line is counted from its
  // start, so the "b" on the second line is answered as 2.
  r.Cur = text.c_str() + at;
  int fd = SendMacro(Path(), "line");
  r.PollControlChannel();
  EXPECT_EQ(ReadReply(fd), "実行ライン:2\n");
}

TEST_F(ControlChannel, PauseShowsTheDebugReportAndGoesOn) {
  Prepare("「a」と表示\n");
  r.OpenControlChannel();
  r.LineNo = 0;
  int fd = SendMacro(Path(), "pause");
  r.PollControlChannel();
  // Pause writes no reply. The host records one debug view with the file name and the one-based
  // line, so LineNo 0 shows as 1.
  EXPECT_EQ(ReadReply(fd), "");
  ASSERT_EQ(host.debugViews.size(), 1u);
  EXPECT_EQ(host.debugViews[0].file, "test.rkp");
  EXPECT_EQ(host.debugViews[0].line, 1);
  EXPECT_FALSE(r.StopRequested);
  EXPECT_FALSE(r.Closed);
}

TEST_F(ControlChannel, PauseEndedInTheDebugWindowClosesTheProgram) {
  Prepare("「a」と表示\n");
  r.OpenControlChannel();
  // With debugGoesOn false, the pause ends the program: Closed is set and Cur is cleared.
  host.debugGoesOn = false;
  int fd = SendMacro(Path(), "pause");
  r.PollControlChannel();
  ReadReply(fd);
  EXPECT_TRUE(r.Closed);
  EXPECT_EQ(r.Cur, nullptr);
}

TEST_F(ControlChannel, BreakEndsTheProgram) {
  Prepare("「a」と表示\n");
  r.OpenControlChannel();
  r.Cur = r.Includes[0]->c_str();
  int fd = SendMacro(Path(), "break");
  r.PollControlChannel();
  EXPECT_EQ(ReadReply(fd), "");
  EXPECT_TRUE(r.StopRequested);
  EXPECT_TRUE(r.Closed);
  EXPECT_EQ(r.Cur, nullptr);
  // A break stops the program with exit status 0 and clears the running position.
  EXPECT_EQ(r.ExitStatus, 0);
}

TEST_F(ControlChannel, BreakQuilletTellsTheLineFirst) {
  Prepare("「a」と表示\n");
  r.OpenControlChannel();
  r.Cur = nullptr;
  // The line is written back before stopping, so LineNo 2 replies "row 3" and then sets
  // StopRequested.
  r.LineNo = 2;
  int fd = SendMacro(Path(), "break quillet");
  r.PollControlChannel();
  EXPECT_EQ(ReadReply(fd), "row 3\n");
  EXPECT_TRUE(r.StopRequested);
}

TEST_F(ControlChannel, OtherMacrosAreIgnored) {
  Prepare("「a」と表示\n");
  r.OpenControlChannel();
  // Only exact macro words act. Other case ("LINE"), longer words ("lines", "breakfast",
  // "pause-now") and an empty line get no reply and change nothing.
  for (const char* macro : {"", "hello", "lines", "breakfast", "LINE", "pause-now"}) {
    int fd = SendMacro(Path(), macro);
    ASSERT_GE(fd, 0) << macro;
    r.PollControlChannel();
    EXPECT_EQ(ReadReply(fd), "") << macro;
  }
  EXPECT_TRUE(host.debugViews.empty());
  EXPECT_FALSE(r.StopRequested);
  EXPECT_FALSE(r.Closed);
}

TEST_F(ControlChannel, AMacroWithoutLineBreakEndsWithTheConnection) {
  Prepare("「a」と表示\n");
  r.OpenControlChannel();
  r.LineNo = 4;
  int fd = SendMacro(Path(), "line", false);
  r.PollControlChannel();
  EXPECT_EQ(ReadReply(fd), "実行ライン:5\n");
}

TEST_F(ControlChannel, ASilentClientDoesNotHoldTheProgram) {
  Prepare("「a」と表示\n");
  r.OpenControlChannel();
  // An empty macro with the write side shut gives the channel end-of-file before any text arrives.
  int silent = SendMacro(Path(), "", false);
  ASSERT_GE(silent, 0);
  // Keep the connection open without sending anything.
  int quiet = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, Path().c_str(), Path().size() + 1);
  ASSERT_EQ(connect(quiet, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Timing the poll shows that a client which never sends does not hold PollControlChannel for as
  // long as ReadReply's two-second wait.
  auto start = std::chrono::steady_clock::now();
  r.PollControlChannel();
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_EQ(ReadReply(quiet), "");
  ReadReply(silent);
  // The channel still answers afterwards.
  int fd = SendMacro(Path(), "line");
  r.PollControlChannel();
  EXPECT_NE(ReadReply(fd).find("実行ライン:"), std::string::npos);
}

TEST_F(ControlChannel, NothingHappensWhenTheChannelIsClosed) {
  Prepare("「a」と表示\n");
  // Polling without OpenControlChannel creates no socket and requests no stop.
  r.PollControlChannel();
  EXPECT_FALSE(fs::exists(Path()));
  EXPECT_FALSE(r.StopRequested);
}

// The run loop polls the channel while a script runs.
TEST_F(ControlChannel, TheRunLoopTakesABreakDuringAnEndlessLoop) {
  Prepare("Iは 0\n「1」で ループ(\n  Iは I+1\n)\n「after」と表示\n");
  r.OpenControlChannel();
  int fd = SendMacro(Path(), "break");
  r.RunMain();
  EXPECT_EQ(ReadReply(fd), "");
  EXPECT_TRUE(r.Closed);
  EXPECT_EQ(r.ExitStatus, 0);
  EXPECT_TRUE(host.shown.empty());
  THashNode* i = r.Words.FindAny("I", false);
  ASSERT_NE(i, nullptr);
  EXPECT_GT(std::stoi(i->Value()), 0);
}

TEST_F(ControlChannel, TheRunLoopAnswersLineWithALineOfTheLoop) {
  Prepare("Iは 0\n「I<3000」で ループ(\n  Iは I+1\n)\n「after」と表示\n");
  r.OpenControlChannel();
  int fd = SendMacro(Path(), "line");
  r.RunMain();
  std::string reply = ReadReply(fd);
  // Lines 2 to 4 hold the loop; where it stands at the poll depends on the step.
  EXPECT_TRUE(reply == "実行ライン:2\n" || reply == "実行ライン:3\n" || reply == "実行ライン:4\n") << reply;
  EXPECT_EQ(host.shown, std::vector<std::string>{"after"});
}

}  // namespace
}  // namespace raku
