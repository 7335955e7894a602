#include "core/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lang/constants.h"
#include "lang/control.h"
#include "lang/core_commands.h"
#include "lang/error_commands.h"
#include "lang/functions.h"
#include "base/encoding.h"
#include "core/host.h"
#include "core/raku.h"
#include "gui/display_commands.h"
#include "unit/recording_host.h"

namespace raku {
namespace {

TRunControl Frame(std::uint8_t kind, std::int32_t counter) {
  TRunControl f;
  f.Kind = kind;
  f.Counter = counter;
  return f;
}

std::vector<std::int32_t> Counters(const TRunControlStack& s) {
  std::vector<std::int32_t> out;
  for (std::size_t i = 0; i < s.Count(); ++i) out.push_back(s.Peek(i)->Counter);
  return out;
}

TEST(TRunControlStack, PushPopAndPeek) {
  TRunControlStack s;
  TRunControl f;
  EXPECT_FALSE(s.Pop(f));
  EXPECT_EQ(s.Peek(0), nullptr);
  s.Push(Frame(FrameTimes, 1));
  s.Push(Frame(FrameCall, 2));
  s.Push(Frame(FrameWhile, 3));
  EXPECT_EQ(Counters(s), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(s.Peek(3), nullptr);
  ASSERT_TRUE(s.Pop(f));
  EXPECT_EQ(f.Kind, FrameWhile);
  EXPECT_EQ(f.Counter, 3);
  EXPECT_EQ(s.Count(), 2u);
  s.Clear();
  EXPECT_EQ(s.Count(), 0u);
  EXPECT_FALSE(s.Pop(f));
}

TEST(TRunControlStack, FramesOfASavedLevelAreInvisibleUntilRestored) {
  TRunControlStack s;
  s.Push(Frame(FrameTimes, 1));
  s.Push(Frame(FrameCall, 2));
  s.PushLevel();
  EXPECT_EQ(s.LevelCount(), 1u);
  EXPECT_EQ(s.Count(), 0u);
  EXPECT_EQ(s.Peek(0), nullptr);
  TRunControl f;
  EXPECT_FALSE(s.Pop(f));

  s.Push(Frame(FrameIf, 10));
  s.PushLevel();
  s.Push(Frame(FrameIf, 20));
  s.Push(Frame(FrameIf, 21));
  EXPECT_EQ(Counters(s), (std::vector<std::int32_t>{20, 21}));

  s.PopLevel();  // the innermost level's frames go away
  EXPECT_EQ(Counters(s), (std::vector<std::int32_t>{10}));
  s.Clear();     // clears this level only
  s.PopLevel();
  EXPECT_EQ(s.LevelCount(), 0u);
  EXPECT_EQ(Counters(s), (std::vector<std::int32_t>{1, 2}));
  ASSERT_TRUE(s.Pop(f));
  EXPECT_EQ(f.Kind, FrameCall);
}

TEST(TRunControlStack, ClearAllDropsEveryLevel) {
  TRunControlStack s;
  s.Push(Frame(FrameTimes, 1));
  s.PushLevel();
  s.Push(Frame(FrameTimes, 2));
  s.PushLevel();
  s.Push(Frame(FrameTimes, 3));
  s.ClearAll();
  EXPECT_EQ(s.Count(), 0u);
  EXPECT_EQ(s.LevelCount(), 0u);
  s.PopLevel();  // nothing saved any more
  EXPECT_EQ(s.Count(), 0u);
  EXPECT_EQ(s.LevelCount(), 0u);
}

TEST(TRunControlStack, BodyTextStaysInPlaceWhileFramesMove) {
  // Cur points into a frame's body while the block runs; saving and
  // restoring levels and growing the frame list must not move that text.
  TRunControlStack s;
  TRunControl f = Frame(FrameTimes, 1);
  f.Body = std::make_shared<const std::string>("body text");
  const char* cur = f.Body->c_str() + 5;
  s.Push(f);
  for (int i = 0; i < 100; ++i) s.Push(Frame(FrameIf, i));
  s.PushLevel();
  for (int i = 0; i < 100; ++i) s.Push(Frame(FrameIf, i));
  s.PopLevel();
  ASSERT_TRUE(s.Peek(0)->Body);
  EXPECT_EQ(s.Peek(0)->Body->c_str() + 5, cur);
  EXPECT_STREQ(cur, "text");
  TRunControl popped;
  while (s.Count() > 1) s.Pop(popped);
  ASSERT_TRUE(s.Pop(popped));
  f.Body.reset();  // only the popped copy holds the text now
  EXPECT_STREQ(cur, "text");
  EXPECT_EQ(popped.Body->c_str() + 5, cur);
}

using test::RecordingHost;

using Lines = std::vector<std::string>;

// The main program stops at 待機 or at a 戻る with no frame. The handlers
// are labels after it; 末尾 is the last text of the script and has no 戻る.
constexpr const char* kScript =
    "「始め」と 表示\r\n"
    "*途中\r\n"
    "「中」と 表示\r\n"
    "戻る\r\n"
    "*呼び元\r\n"
    "「呼び元」と 表示\r\n"
    "待機\r\n"
    "*ハンドラ\r\n"
    "「イベント」と 表示\r\n"
    "戻る\r\n"
    "*壊れ\r\n"
    "ほげほげ\r\n"
    "「続き」と 表示\r\n"
    "戻る\r\n"
    "*末尾\r\n"
    "「末尾」と 表示\r\n";

class EventEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    r.SetSource("t.rkp", Utf8ToSjis(kScript));
    ASSERT_TRUE(r.Prepare()) << (host.errors.empty() ? "" : host.errors.back());
  }

  const char* Label(const char* utf8Name) {
    THashNode* n = r.Words.Find(Sj(utf8Name), false);
    EXPECT_NE(n, nullptr) << utf8Name;
    EXPECT_EQ(n ? n->Kind : 0, KindLabel) << utf8Name;
    return n ? n->Body() : nullptr;
  }

  RecordingHost host;
  TRakuBase r{host, {&kCoreFamily, &kDisplayFamily, &kConstantsFamily}};
};

TEST_F(EventEntry, WhileWaitingTheHandlerRunsAtOnceInANestedRun) {
  r.RunMain();
  EXPECT_EQ(host.shown, (Lines{"始め", "中"}));  // 戻る with no frame stops
  ASSERT_EQ(r.Cur, nullptr);
  host.shown.clear();

  r.EnterEvent(Label("ハンドラ"));
  EXPECT_EQ(host.shown, (Lines{"イベント"}));
  EXPECT_EQ(r.Cur, nullptr);
  EXPECT_EQ(r.RunStack.LevelCount(), 0u);
  EXPECT_EQ(r.RunStack.Count(), 0u);
  EXPECT_EQ(r.Words.ScopeCount(), 0);

  // A handler that ends with the text, and one that stumbles on the way.
  r.EnterEvent(Label("末尾"));
  r.EnterEvent(Label("壊れ"));
  EXPECT_EQ(host.shown, (Lines{"イベント", "末尾", "続き"}));
  EXPECT_EQ(r.Cur, nullptr);
  EXPECT_EQ(r.RunStack.LevelCount(), 0u);
  EXPECT_EQ(r.RunStack.Count(), 0u);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("ほげほげ"), std::string::npos) << host.errors[0];
}

TEST_F(EventEntry, WhileWaitingTheHandlerSeesOnlyItsOwnFrames) {
  // A frame left on the waiting level must not be what the handler's 戻る
  // returns through.
  TRunControl outer;
  outer.Kind = FrameCall;
  outer.ReturnPos = Label("呼び元");
  outer.FileName = r.SourceName;
  r.RunStack.Push(outer);

  r.EnterEvent(Label("ハンドラ"));
  EXPECT_EQ(host.shown, (Lines{"イベント"}));
  EXPECT_EQ(r.Cur, nullptr);
  EXPECT_EQ(r.RunStack.LevelCount(), 0u);
  ASSERT_EQ(r.RunStack.Count(), 1u);
  EXPECT_EQ(r.RunStack.Peek(0)->Kind, FrameCall);
  EXPECT_EQ(r.RunStack.Peek(0)->ReturnPos, Label("呼び元"));
}

TEST_F(EventEntry, WhileRunningTheHandlerInterruptsAndReturns) {
  const char* interrupted = Label("途中");
  const char* target = Label("ハンドラ");
  r.Cur = interrupted;  // the program stands at a statement of its own

  r.EnterEvent(target);
  ASSERT_EQ(r.RunStack.Count(), 1u);
  const TRunControl* f = r.RunStack.Peek(0);
  EXPECT_EQ(f->Kind, FrameEvent);
  EXPECT_EQ(f->ReturnPos, interrupted);
  EXPECT_EQ(f->ExitPos, target);
  EXPECT_EQ(r.Cur, target);
  EXPECT_EQ(r.RunStack.LevelCount(), 0u);
  EXPECT_TRUE(host.shown.empty());  // nothing runs before the loop goes on

  r.Run();
  EXPECT_EQ(host.shown, (Lines{"イベント", "中"}));
  EXPECT_EQ(r.Cur, nullptr);
  EXPECT_EQ(r.RunStack.Count(), 0u);
  EXPECT_EQ(r.Words.ScopeCount(), 0);
  EXPECT_TRUE(host.errors.empty()) << host.errors.front();
}

TEST_F(EventEntry, WhileRunningAHandlerThatEndsWithTheTextReturnsToo) {
  r.Cur = Label("途中");
  r.EnterEvent(Label("末尾"));
  r.Run();
  EXPECT_EQ(host.shown, (Lines{"末尾", "中"}));
  EXPECT_EQ(r.Cur, nullptr);
  EXPECT_EQ(r.RunStack.Count(), 0u);
  EXPECT_TRUE(host.errors.empty()) << host.errors.front();
}

TEST_F(EventEntry, InterruptingASubroutineLeavesItsCallFrameAndScope) {
  // The program is inside a subroutine (途中) called from 呼び元.
  TRunControl call;
  call.Kind = FrameCall;
  call.ReturnPos = Label("呼び元");
  call.FileName = r.SourceName;
  call.OwnsScope = true;
  r.Words.PushScope();
  r.RunStack.Push(call);
  r.Cur = Label("途中");

  r.EnterEvent(Label("ハンドラ"));
  EXPECT_EQ(r.RunStack.Count(), 2u);
  int scopesInSubroutine = -1;
  std::size_t framesInSubroutine = 0;
  host.onShow = [&](const std::string& line) {
    if (line != "中") return;
    scopesInSubroutine = r.Words.ScopeCount();
    framesInSubroutine = r.RunStack.Count();
  };
  r.Run();
  // Back in the subroutine after the handler: its scope and frame are intact.
  EXPECT_EQ(scopesInSubroutine, 1);
  EXPECT_EQ(framesInSubroutine, 1u);
  EXPECT_EQ(host.shown, (Lines{"イベント", "中", "呼び元"}));
  EXPECT_EQ(r.Cur, nullptr);
  EXPECT_EQ(r.RunStack.Count(), 0u);
  EXPECT_EQ(r.Words.ScopeCount(), 0);
  EXPECT_TRUE(host.errors.empty()) << host.errors.front();
}

}  // namespace
}  // namespace raku
