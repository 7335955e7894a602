/*
 * Tests the event loop's descriptor watches on real pipes, then tests an interpreter that takes
 * posted events from a host watch. The first two tests call Wait directly and count which
 * callbacks run. The fixture links a host watch on a pipe to PostEvent, whose closures set 受信 and
 * enter the 届いた label through EnterEvent. In the fixture tests the script is prepared first, then
 * run with RunMain, and only then are bytes written and events awaited.
 */
#include "os/event_loop.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "base/encoding.h"
#include "core/raku.h"
#include "gui/display_commands.h"
#include "lang/constants.h"
#include "lang/control.h"
#include "lang/core_commands.h"
#include "unit/recording_host.h"

namespace raku {
namespace {

// Gives each test fresh descriptors and closes both ends when it goes out of scope.
struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fd), 0); }
  ~Pipe() {
    close(fd[0]);
    close(fd[1]);
  }
};

TEST(EventLoop, CallsOnlyTheReadyWatchesAndEndedOnesNever) {
  EventLoop loop;
  Pipe a, b;
  int calledA = 0, calledB = 0;
  // The callback drains the byte it was woken for, so the pipe's state before the next write is
  // known.
  int idA = loop.Watch(a.fd[0], POLLIN, [&](short) {
    char c;
    ASSERT_EQ(read(a.fd[0], &c, 1), 1);
    ++calledA;
  });
  loop.Watch(b.fd[0], POLLIN, [&](short) { ++calledB; });
  // Nothing has been written and the timeout is zero, so Wait returns false without calling either
  // callback.
  EXPECT_FALSE(loop.Wait(std::chrono::milliseconds(0)));
  ASSERT_EQ(write(a.fd[1], "x", 1), 1);
  EXPECT_TRUE(loop.Wait(std::chrono::milliseconds(1000)));
  EXPECT_EQ(calledA, 1);
  EXPECT_EQ(calledB, 0);
  loop.Unwatch(idA);
  // The unread "y" leaves the read end ready, yet the ended watch must not be called; b's watch
  // remains, so HasWatches stays true.
  ASSERT_EQ(write(a.fd[1], "y", 1), 1);
  EXPECT_FALSE(loop.Wait(std::chrono::milliseconds(0)));
  EXPECT_EQ(calledA, 1);
  EXPECT_TRUE(loop.HasWatches());
}

TEST(EventLoop, ACallbackMayEndItsOwnWatchAndAnother) {
  EventLoop loop;
  Pipe a, b;
  int idB = 0, calledB = 0;
  int idA = 0;
  // idA is captured by reference and assigned before any Wait, so the callback ends its own watch
  // by its real id.
  idA = loop.Watch(a.fd[0], POLLIN, [&](short) {
    loop.Unwatch(idA);
    loop.Unwatch(idB);
  });
  idB = loop.Watch(b.fd[0], POLLIN, [&](short) { ++calledB; });
  ASSERT_EQ(write(a.fd[1], "x", 1), 1);
  ASSERT_EQ(write(b.fd[1], "x", 1), 1);
  EXPECT_TRUE(loop.Wait(std::chrono::milliseconds(1000)));
  EXPECT_EQ(calledB, 0);  // ended by the first callback before its turn
  EXPECT_FALSE(loop.HasWatches());
}

// A host watch posts an event; the interpreter enters its label between
// statements, or while it waits after the top level, and stops waiting
// once nothing is watched.
class PostedEvents : public ::testing::Test {
 protected:
  void Prepare(const char* utf8Script) {
    r.SetSource("t.rkp", Utf8ToSjis(utf8Script));
    ASSERT_TRUE(r.Prepare());
  }
  // Watches the pipe; each byte becomes an event entering the label with
  // the byte in 受信.
  void WatchPipe() {
    watch = host.WatchDescriptor(p.fd[0], POLLIN, [this](short) {
      char c = 0;
      // A failed read or the byte 'q' ends the watch, and that is what lets WaitForEvents return.
      if (read(p.fd[0], &c, 1) != 1 || c == 'q') {
        host.UnwatchDescriptor(watch);
        return;
      }
      // The byte is captured by value, so the posted event does not depend on the callback's local
      // variable.
      r.PostEvent([c](TRakuBase& r) {
        r.Words.FindAny(Utf8ToSjis("受信"), false)->SetValue(std::string(1, c));
        THashNode* label = r.Words.FindAny(Utf8ToSjis("届いた"), false);
        if (!label) r.RaiseError(Msg::UndefinedLabelJump, {Utf8ToSjis("届いた")});
        r.EnterEvent(label->Body());
      });
    });
  }

  test::RecordingHost host;
  TRakuBase r{host, {&kCoreFamily, &kControlFamily, &kDisplayFamily, &kConstantsFamily}};
  Pipe p;
  int watch = 0;
};

TEST_F(PostedEvents, EnterAfterTheTopLevelInOrderUntilNothingIsWatched) {
  Prepare("受信=「」\r\n「始め」と 表示\r\n待機\r\n*届いた\r\n受信を 表示\r\n");
  WatchPipe();
  r.RunMain();
  ASSERT_EQ(write(p.fd[1], "abq", 3), 3);
  r.WaitForEvents();  // returns: the watch ended at "q"
  EXPECT_EQ(host.shown, (std::vector<std::string>{"始め", "a", "b"}));
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(PostedEvents, EnterBetweenStatementsAndReturnToTheInterruptedCode) {
  Prepare("受信=「x」\r\n「前」と 表示\r\n「後」と 表示\r\n終わる\r\n*届いた\r\n受信を 表示\r\n戻る\r\n");
  // The event is posted while 前 is being shown, so its handler runs before 後, and the handler's 戻る
  // brings control back to 後.
  host.onShow = [this](const std::string& line) {
    if (line == "前")
      r.PostEvent([](TRakuBase& r) { r.EnterEvent(r.Words.FindAny(Utf8ToSjis("届いた"), false)->Body()); });
  };
  r.RunMain();
  EXPECT_EQ(host.shown, (std::vector<std::string>{"前", "x", "後"}));
}

}  // namespace
}  // namespace raku
