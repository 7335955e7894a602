// Taking characters out of a text by position: from the middle, from either
// end, and without either end. Positions count characters, except MIDB,
// which works on bytes.
#include "text/string_extract.h"

#include <algorithm>

#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "text/string_args.h"

namespace raku {

namespace {

void CmdMid(TRakuBase& r, Args& a) {
  // Counts read as whole numbers without running anything (digits, a
  // counter): the text is read last, in place.
  if (auto from = a.KnownWholeNumber(1)) {
    if (auto count = a.KnownWholeNumber(2)) {
      r.SetResultText(CharMid(a.TextRef(0), IntOfWhole(*from, 0), IntOfWhole(*count, 0)), 's');
      return;
    }
  }
  // The text is read first; when reading the counts runs nothing (plain
  // words), it is read last instead, in place.
  const bool plainCounts = a.ReadsPlainly(1) && a.ReadsPlainly(2);
  std::string text;
  if (!plainCounts) text = a.Text(0);
  std::int64_t from = IntArg(a, 1, 0);
  std::int64_t count = IntArg(a, 2, 0);
  r.SetResultText(CharMid(plainCounts ? a.TextRef(0) : text, from, count), 's');
}

// Bytes from..from+count-1 (1-based); a from below 1 counts as 1. Byte access
// on purpose: the cut may fall inside a two-byte character.
void CmdMidB(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::int64_t from = std::max<std::int64_t>(IntArg(a, 1, 0), 1);
  std::int64_t count = IntArg(a, 2, 0);
  std::string out;
  if (count > 0 && static_cast<std::size_t>(from) <= text.size())
    out = text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
  r.SetResult(std::move(out), "s");
}

void CmdLeft(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  r.SetResultText(CharLeft(text, a.Int(1)), 's');
}

void CmdRight(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  r.SetResultText(CharRight(text, a.Int(1)), 's');
}

void CmdDeleteLeft(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::int64_t n = a.Int(1);
  std::size_t cut = n > 0 ? CharOffset(text, static_cast<std::size_t>(n)) : 0;
  r.SetResult(text.substr(cut), "s");
}

void CmdDeleteRight(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  std::int64_t n = a.Int(1);
  std::size_t count = CharCount(text);
  std::size_t keep =
      n <= 0 ? count : (static_cast<std::uint64_t>(n) >= count ? 0 : count - static_cast<std::size_t>(n));
  r.SetResult(text.substr(0, CharOffset(text, keep)), "s");
}

const CommandRow kCommands[] = {
    {"切り出す", "?の中で,?から,?つ", "文字列のn文字目からm文字を取り出す", CmdMid},
    {"MID", "?,?,?", "文字列のn文字目からm文字を取り出す", CmdMid},
    {"MIDB", "?,?,?", "文字列のnバイト目からmバイトを取り出す", CmdMidB},
    {"LEFT", "?,?", "文字列の左からn文字を取り出す", CmdLeft},
    {"RIGHT", "?,?", "文字列の右からn文字を取り出す", CmdRight},
    {"左端削除", "?から,?文字", "文字列の左端からn文字を削除する", CmdDeleteLeft},
    {"右端削除", "?から,?文字", "文字列の右端からn文字を削除する", CmdDeleteRight},
};

}  // namespace

const Family kStringExtractFamily = {"strings.extract", kCommands, {}};

}  // namespace raku
