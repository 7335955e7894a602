#include "gui/part_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/encoding.h"
#include "core/raku.h"
#include "gui/display_commands.h"
#include "gui/part_creation.h"
#include "gui/part_properties.h"
#include "lang/constants.h"
#include "lang/control.h"
#include "lang/core_commands.h"
#include "unit/recording_host.h"

namespace raku {
namespace {

// Records when the host is told to free a part's control, and what the
// script had shown by then.
class ReleasingHost : public test::RecordingHost {
 public:
  struct Release {
    std::string name;
    std::size_t shownBefore;
  };
  std::vector<Release> released;
  void ReleasePart(TObjNode& part) override { released.push_back({SjisToUtf8(part.name), shown.size()}); }
};

constexpr const char* kScript =
    "「消える」を ボタンとして 作成\r\n"
    "消えるの クリックした時は 壊す\r\n"
    "待機\r\n"
    "*壊す\r\n"
    "消えるを 部品破壊\r\n"
    "「壊した」と 表示\r\n"
    "戻る\r\n";

class PartRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    r.SetSource("t.rkp", Utf8ToSjis(kScript));
    ASSERT_TRUE(r.Prepare()) << (host.errors.empty() ? "" : host.errors.back());
    r.RunMain();
  }
  ReleasingHost host;
  TRakuBase r{host,
              {&kCoreFamily, &kControlFamily, &kDisplayFamily, &kPartCreationFamily, &kPartPropertyFamily,
               &kPartEventFamily, &kConstantsFamily}};
};

TEST_F(PartRelease, APartDestroyedInItsOwnHandlerIsFreedOnceTheHandlerHasReturned) {
  TObjNode* part = PartsOf(r).Find(Utf8ToSjis("消える"));
  ASSERT_NE(part, nullptr);
  int number = part->number;
  UserClick(r, *part, false);
  r.CheckEvents();
  ASSERT_EQ(host.shown, std::vector<std::string>{"壊した"});
  // One part waiting is enough: it goes when its handler is done, not while
  // the handler that destroyed it still runs.
  ASSERT_EQ(host.released.size(), 1u);
  EXPECT_EQ(host.released[0].name, "");
  EXPECT_EQ(host.released[0].shownBefore, 1u);
  EXPECT_TRUE(PartsOf(r).Waiting().empty());
  EXPECT_EQ(PartsOf(r).At(number), nullptr);
  EXPECT_EQ(r.Words.ScopeCount(), 0);
  EXPECT_EQ(r.RunStack.Count(), 0u);
}

TEST_F(PartRelease, AnEventQueuedForAPartThatIsGoneDoesNothing) {
  TObjNode* part = PartsOf(r).Find(Utf8ToSjis("消える"));
  ASSERT_NE(part, nullptr);
  UserClick(r, *part, false);
  UserClick(r, *part, false);
  r.CheckEvents();  // the first destroys the part; the second finds none
  r.CheckEvents();
  EXPECT_EQ(host.shown, std::vector<std::string>{"壊した"});
  EXPECT_TRUE(host.errors.empty());
}

}  // namespace
}  // namespace raku
