// The clock: the current time and date, weekdays, date and time offsets,
// differences, the tick count, the Japanese era, and waiting.
#include "system/time_commands.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "base/encoding.h"
#include "base/numbers.h"
#include "core/args.h"
#include "core/raku.h"
#include "os/process.h"
#include "system/date_time.h"

namespace raku {

namespace {

std::int64_t NowMs() {
  LocalTime t = LocalTimeNow();
  std::int64_t day = DaysFromCivil(t.year, t.month, t.day);
  return day * kMsPerDay + ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

// A date-time argument of the offset commands: a text that is none is an
// error naming it.
std::int64_t DateTimeArgument(Args& a, std::size_t i) {
  std::string text = a.Text(i);
  std::optional<std::int64_t> t = ParseDateTime(text);
  if (!t) Fail(Msg::NotDateTime, {text});
  return *t;
}

DateOffset OffsetArgument(Args& a, std::size_t i, char separator) {
  DateOffset offset;
  std::string bad;
  if (!ParseOffset(a.Text(i), separator, offset, bad)) Fail(Msg::StrOutOfRange, {bad});
  return offset;
}

void CmdNow(TRakuBase& r, Args& a) { r.SetResult(FormatTime(NowMs()), "s"); }

void CmdToday(TRakuBase& r, Args& a) { r.SetResult(FormatDate(NowMs()), "s"); }

std::int64_t WeekdayArgument(Args& a) {
  std::string text = a.Text(0);
  std::optional<std::int64_t> t = ParseDateTime(text);
  if (!t) Fail(Msg::WeekdayFailed, {text});
  return *t;
}

void CmdWeekday(TRakuBase& r, Args& a) {
  static const char* const kNames[] = {"日", "月", "火", "水", "木", "金", "土"};
  r.SetResult(Sj(kNames[DayOfWeek(WeekdayArgument(a)) - 1]), "s");
}

void CmdWeekdayNumber(TRakuBase& r, Args& a) { r.SetResultInt(DayOfWeek(WeekdayArgument(a))); }

void CmdAddDate(TRakuBase& r, Args& a) {
  std::int64_t base = DateTimeArgument(a, 0);
  DateOffset offset = OffsetArgument(a, 1, '/');
  std::optional<std::int64_t> t = AddDateOffset(base, offset);
  if (!t) Fail(Msg::StrOutOfRange, {a.Text(1)});
  r.SetResult(FormatDate(*t), "s");
}

void CmdAddTime(TRakuBase& r, Args& a) {
  std::int64_t base = DateTimeArgument(a, 0);
  r.SetResult(FormatTime(AddTimeOffset(base, OffsetArgument(a, 1, ':'))), "s");
}

// The two date-times of the difference commands.
void DifferenceArguments(Args& a, std::int64_t& first, std::int64_t& second) {
  std::optional<std::int64_t> x = ParseDateTime(a.Text(0));
  std::optional<std::int64_t> y = ParseDateTime(a.Text(1));
  if (!x || !y) Fail(Msg::DateTimeBad);
  first = *x;
  second = *y;
}

void CmdDayDifference(TRakuBase& r, Args& a) {
  std::int64_t x, y;
  DifferenceArguments(a, x, y);
  r.SetResultInt(DayDifference(x, y));
}

void CmdSecondDifference(TRakuBase& r, Args& a) {
  std::int64_t x, y;
  DifferenceArguments(a, x, y);
  std::int64_t seconds = SecondDifference(x, y);
  if (seconds < std::numeric_limits<std::int32_t>::min() || seconds > std::numeric_limits<std::int32_t>::max())
    Fail(Msg::StrOutOfRange, {IntText(seconds)});
  r.SetResultInt(seconds);
}

void CmdSystemTime(TRakuBase& r, Args& a) { r.SetResultInt(TickCount32()); }

void CmdJapaneseEra(TRakuBase& r, Args& a) {
  std::optional<std::int64_t> t = ParseDateTime(a.Text(0));
  if (!t) FailText(Text(Msg::BadArguments, {Sj("和暦に変換")}) + RawText(Msg::NotConvertibleToDate));
  r.SetResult(JapaneseEraDate(*t), "s");
}

// 待つ: waits in steps of at most 100 ms, letting the host handle its
// events and the control channel its requests between them; a request to
// stop ends the wait early. The end is measured on a monotonic clock, so
// neither a change of the wall clock nor a long run moves it. A run under a
// step budget must end soon whatever the script says: it does not sleep.
void CmdWait(TRakuBase& r, Args& a) {
  long double seconds = a.Number(0);
  std::int64_t now = MonotonicMs();
  std::int64_t end = now;
  if (seconds > 0 && r.StepBudget == 0) {
    long double ms = std::trunc(seconds * 1000);
    constexpr long double kLongest = static_cast<long double>(std::numeric_limits<std::int64_t>::max() / 2);
    end = ms >= kLongest ? std::numeric_limits<std::int64_t>::max() / 2 + now : now + static_cast<std::int64_t>(ms);
  }
  r.host.ProcessEvents();
  while (!r.StopRequested) {
    now = MonotonicMs();
    if (now >= end) break;
    r.host.WaitForActivity(std::chrono::milliseconds(std::min<std::int64_t>(100, end - now)));
    r.PollControlChannel();
  }
}

const CommandRow kCommands[] = {
    {"待つ", "?秒", "?秒間待つ", CmdWait},
    {"今", "", "今の時刻を「hh:nn:ss」の形で返す", CmdNow},
    {"今日", "", "今日の日付を「yyyy/mm/dd」の形で返す", CmdToday},
    {"曜日", "?の", "日付?の曜日を「日」から「土」の一文字で返す", CmdWeekday},
    {"曜日を数値で得る", "?の", "日付?の曜日を1(日曜)から7(土曜)の数値で返す", CmdWeekdayNumber},
    {"日付加算", "?に,?を", "日付?に「年/月/日」の形の?を足して返す(先頭に-で引く)", CmdAddDate},
    {"時間加算", "?に,?を", "時刻?に「時:分:秒」の形の?を足して返す(先頭に-で引く)", CmdAddTime},
    {"日数差", "?と,?の", "日付?と?の差を日数で返す", CmdDayDifference},
    {"秒差", "?と,?の", "時刻?と?の差を秒数で返す", CmdSecondDifference},
    {"システム時間", "", "システムの起動からのミリ秒数(32ビット)を返す", CmdSystemTime},
    {"和暦に変換", "?を", "日付?を「平成15年12月8日」のような和暦に変換して返す", CmdJapaneseEra},
};

}  // namespace

const Family kTimeFamily = {"time", kCommands, {}};

}  // namespace raku
