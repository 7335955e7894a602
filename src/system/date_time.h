// Dates and times as the clock commands see them: parsing the texts scripts
// write, the civil calendar, formatting, offsets and the Japanese era.
//
// A date-time is a count of milliseconds since 1899/12/30 00:00 (day 0 of the
// day count scripts know), linear on both sides of that day, so differences
// and offsets are plain integer arithmetic and every time is whole
// milliseconds before it is split into hours, minutes and seconds.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace raku {

inline constexpr std::int64_t kMsPerDay = 86400000;

struct CivilDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

// Days since 1899/12/30 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day);
CivilDate CivilFromDays(std::int64_t days);
int DaysInMonth(int year, int month);

// The accepted forms (Shift-JIS; full-width digits and separators too):
// "2003/12/08", "2003-12-08", "2003年12月8日", each optionally followed by a
// time, or a time alone ("10:20", "10:20:30", "10:20:30.250", "10時20分30秒"),
// which falls on day 0. Years 1 to 9999; a year of one or two digits is read
// as 2000-2029 (00-29) or 1930-1999 (30-99). Nothing else is a date.
std::optional<std::int64_t> ParseDateTime(std::string_view text);

CivilDate DateOf(std::int64_t ms);
// Milliseconds since midnight, 0 to kMsPerDay - 1.
std::int64_t TimeOfDay(std::int64_t ms);
// "yyyy/mm/dd" and "hh:nn:ss".
std::string FormatDate(std::int64_t ms);
std::string FormatTime(std::int64_t ms);
// 1 (Sunday) to 7 (Saturday).
int DayOfWeek(std::int64_t ms);

// An offset text: an optional sign, then up to three integers separated by
// `separator` ("1/2/3" years/months/days, "1:2:3" hours/minutes/seconds).
// Pieces that are missing or not integers count as 0.
struct DateOffset {
  bool negative = false;
  std::int64_t part[3] = {0, 0, 0};
};
// False (with the piece in `badPiece`) when a piece is outside 0..65535.
bool ParseOffset(std::string_view text, char separator, DateOffset& out, std::string& badPiece);

// Years (as twelve months each), then months (the day clamped to the end of
// the month reached), then days; subtracted in the same order when negative.
// Nothing when the result leaves the years 1 to 9999.
std::optional<std::int64_t> AddDateOffset(std::int64_t ms, const DateOffset& offset);
// The time of day of `ms` moved by hours, minutes and seconds, wrapped into
// one day however far it goes.
std::int64_t AddTimeOffset(std::int64_t ms, const DateOffset& offset);

// a - b in whole days, truncated toward zero.
std::int64_t DayDifference(std::int64_t a, std::int64_t b);
// a - b in seconds, rounded to the nearest (ties to even).
std::int64_t SecondDifference(std::int64_t a, std::int64_t b);

// "平成15年12月8日" (Shift-JIS) by the calendar year alone: 明治 from 1868,
// 大正 1912, 昭和 1926, 平成 1989, 令和 2019; era year 1 is "元年". Empty
// before 1868.
std::string JapaneseEraDate(std::int64_t ms);

}  // namespace raku
