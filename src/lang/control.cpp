// The commands of conditions and loops: もし, 条件分岐, 繰り返す, 反復, ループ,
// 抜ける and 続ける. The constructs themselves run in the engine
// (core/conditions.cpp).
#include "lang/control.h"

#include <cstdlib>

#include "base/encoding.h"
#include "base/halfwidth.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"

namespace raku {

namespace {

// Strict text-to-float: the whole text must be a number.
bool StrictFloat(std::string_view s, long double& out) {
  std::string t(TrimBlank(s));
  if (t.empty()) return false;
  char* end = nullptr;
  out = std::strtold(t.c_str(), &end);
  return end && *end == '\0';
}

void CmdIf(TRakuBase& r, Args&) { r.IfStatement(); }

void CmdSwitch(TRakuBase& r, Args& a) { r.SwitchValue = a.Text(0); }

// A loop bound: the whole text read as a number. A whole number kept as
// such (digits, a counter) is that number without reading its digits.
bool LoopBound(Args& a, std::size_t i, long double& out) {
  if (auto whole = a.KnownWholeNumber(i)) {
    out = static_cast<long double>(*whole);
    return true;
  }
  return StrictFloat(a.Text(i), out);
}

void CmdFor(TRakuBase& r, Args& a) {
  static const std::string& kName = Sj("繰り返す");
  long double end, start;
  if (!LoopBound(a, 2, end)) Fail(Msg::NeedNumber, {kName});
  if (!LoopBound(a, 1, start)) Fail(Msg::NeedNumber, {kName});
  long long e = TruncInt(end), s = TruncInt(start);
  const std::string& name = a.Raw(0);
  THashNode* counter = r.Words.FindAny(name, false);
  if (!counter) {
    auto n = THashNode::Variable(name, "0", 0, false);
    n->Info = "e";
    counter = n.get();
    r.Words.Add(std::move(n));
  } else if (counter->Kind != KindVariable || counter->Reserved) {
    Fail(Msg::CounterNotVariable, {kName});
  }
  TRunControl f = r.ReadBlock();
  if (e < s) return;
  counter->SetValue(IntText(s));
  SetTypeLetter(counter->Info, 'e');
  f.Counter = s;
  f.Limit = e;
  f.CounterName = name;
  r.EnterBlock(std::move(f), FrameFor);
}

void CmdEach(TRakuBase& r, Args& a) {
  const std::string& raw = a.Raw(0);
  auto items = std::make_shared<std::vector<std::string>>();
  THashNode* n = r.Words.FindAny(raw, false);
  if (n && n->Kind == KindDictionary) {
    if (n->Dict()) SplitLines(n->Dict()->NamesText(), *items);
  } else if (n && n->Kind == KindVariable) {
    // An array filled element by element is walked without writing it out.
    if (!n->LinesOfPendingTable(*items)) SplitLines(n->Value(), *items);
  } else {
    SplitLines(a.Text(0), *items);
  }
  TRunControl f = r.ReadBlock();
  if (items->empty()) return;
  f.Counter = 1;
  f.Limit = static_cast<std::int64_t>(items->size());
  r.SetResult((*items)[0], "s");
  r.CountPass(1);
  f.Items = std::move(items);
  r.EnterBlock(std::move(f), FrameEach);
}

void CmdWhile(TRakuBase& r, Args& a) {
  std::string cond = ConvertSourceChars(a.Raw(0));
  TRunControl f = r.ReadBlock();
  if (cond.empty() || cond == "``") return;
  if (cond.size() >= 2 && cond.front() == '`' && cond.back() == '`') cond = r.ExpandLiteral(cond);
  std::string v = r.Calculate(cond);
  if (TruncInt(ToNumber(v)) == 0) return;
  f.Counter = 1;
  f.Limit = -1;
  f.Condition = cond;
  r.CountPass(1);
  r.EnterBlock(std::move(f), FrameWhile);
}

void CmdBreak(TRakuBase& r, Args&) { r.LeaveLoop(); }

void CmdContinue(TRakuBase& r, Args&) { r.ContinueLoop(); }

}  // namespace

const CommandRow kControlCommands[] = {
    {"もし", "", "条件によって実行する", CmdIf},
    {"条件分岐", "?で", "値によって処理を分ける", CmdSwitch},
    {"繰り返す", "?を,?から,?まで", "変数を数えながら繰り返す", CmdFor},
    {"反復", "?を", "行ごとに繰り返す", CmdEach},
    {"ループ", "?で", "条件が成り立つ間繰り返す", CmdWhile},
    {"抜ける", "", "繰り返しを抜ける", CmdBreak},
    {"続ける", "", "繰り返しの次へ進む", CmdContinue},
};

const Family kControlFamily = {"control", kControlCommands, {}};

}  // namespace raku
