#include "system/timer_commands.h"

#include "base/numbers.h"
#include "core/args.h"
#include "core/raku.h"

namespace raku {

namespace {

// タイマー設定: after the seconds, the script goes on at the label (as an
// event: between two statements, or by itself once the top level ended).
// An empty label disarms the timer.
void CmdSetTimer(TRakuBase& r, Args& a) {
  long double seconds = a.Number(0);
  std::string name = a.RawIsLiteral(1) ? a.Text(1) : a.Raw(1);
  if (name.empty()) {
    r.DisarmTimer(true);
    return;
  }
  THashNode* label = r.Words.FindAny(name, false);
  if (!label || label->Kind != KindLabel) Fail(Msg::UndefinedLabelJump, {name});
  long double ms = seconds * 1000.0L;
  if (!(ms >= 0.0L && ms < 4294967296.0L)) Fail(Msg::MathOutOfRange, {a.Text(0)});
  r.ArmTimer(label, static_cast<std::int64_t>(ms));
}

void CmdStopTimer(TRakuBase& r, Args&) { r.DisarmTimer(false); }

const CommandRow kCommands[] = {
    {"タイマー設定", "?秒後に,?へ飛ぶ", "?秒後にラベル?へ飛ぶ(一度だけ)", CmdSetTimer},
    {"タイマー解除", "", "タイマーを止める", CmdStopTimer},
};

}  // namespace

const Family kTimerFamily = {"timer", kCommands, {}};

}  // namespace raku
