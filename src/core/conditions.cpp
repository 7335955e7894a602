// The engine's side of conditions (もし, ?), the choice of 条件分岐 and the
// loops 回, 繰り返す, 反復 and ループ, with 抜ける and 続ける: each construct
// reads its block and pushes a frame whose body is the text to run. The
// commands that start them are in lang/control.cpp.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "base/encoding.h"
#include "base/halfwidth.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/calc.h"
#include "core/chars.h"
#include "core/place_table.h"
#include "core/plan_cache.h"
#include "core/raku.h"

namespace raku {

namespace {

bool StartsWith(const char* p, const std::string& s) { return std::strncmp(p, s.data(), s.size()) == 0; }

const std::string& kNaraba() {
  static const std::string& text = Sj("ならば");
  return text;
}
const std::string& kNara() {
  static const std::string& text = Sj("なら");
  return text;
}
const std::string& kChigaeba() {
  static const std::string& text = Sj("違えば");
  return text;
}
const std::string& kDenakereba() {
  static const std::string& text = Sj("でなければ");
  return text;
}

// Which terminator word starts at p (in the order that lets ならば win over なら).
const std::string* TerminatorAt(const char* p) {
  // Most places start with none of the words' first bytes.
  char first = *p;
  if (first != kNaraba()[0] && first != kChigaeba()[0] && first != kDenakereba()[0]) return nullptr;
  for (const std::string* t : {&kNaraba(), &kNara(), &kChigaeba(), &kDenakereba()})
    if (StartsWith(p, *t)) return t;
  return nullptr;
}

}  // namespace

const std::string& TRakuBase::NoSwitchMarker() {
  static const std::string& marker = Sj("~未定義");
  return marker;
}

void TRakuBase::SkipAfterConditionBlock() {
  SkipSeparators(Cur);
  if (*Cur == ';') ++Cur;
  for (;;) {
    SkipSeparators(Cur);
    if (*Cur != '\r' && *Cur != '\n') break;
    SkipLineBreak(Cur);
  }
}

void TRakuBase::EnterBlock(TRunControl f, std::uint8_t kind) { EnterPushedBlock(RunStack.Push(std::move(f)), kind); }

void TRakuBase::EnterPushedBlock(TRunControl& f, std::uint8_t kind) {
  f.Kind = kind;
  // Execution goes on after the construct, on the line the reader reached.
  if (kind == FrameIf || kind == FrameElse || kind == FrameCase) f.ExitLine = LineNo;
  LineNo = f.StartLine;
  Cur = f.Body ? f.Body->c_str() : "";
}

std::string TRakuBase::ConvertCondition(const std::string& text) {
  // The conversion depends on the text alone: a condition that runs again
  // is converted once.
  static thread_local std::unordered_map<std::string, std::string> converted;
  if (PlanCacheEnabled()) {
    if (auto it = converted.find(text); it != converted.end()) return it->second;
    if (converted.size() > 20000) converted.clear();
    std::string out = ConvertConditionText(text);
    converted.emplace(text, out);
    return out;
  }
  return ConvertConditionText(text);
}

std::string TRakuBase::ConvertConditionText(const std::string& text) {
  static const std::string& kKatsu = Sj("かつ");
  static const std::string& kMataha = Sj("または");
  static const std::string& kGa = Sj("が");
  static const std::string& kIjou = Sj("以上");
  static const std::string& kIka = Sj("以下");
  static const std::string& kHitoshii = Sj("と等しい");
  // Cut into chunks at blanks and commas; literals and groups stay whole.
  std::vector<std::string> chunks;
  const char* p = text.c_str();
  for (;;) {
    while (*p == ' ' || *p == ',' || static_cast<unsigned char>(*p) == 0xA4 || *p == '\t') ++p;
    if (!*p) break;
    std::string chunk;
    while (*p && *p != ' ' && *p != ',' && static_cast<unsigned char>(*p) != 0xA4 && *p != '\t') {
      if (*p == '"' || *p == '`' || IsHeredocStart(p)) {
        try {
          chunk += ReadLiteral(p);
        } catch (const EPlain& e) {
          Fail(Msg::CondLiteralFailed, {e.message});
        }
        continue;
      }
      if (*p == '(') {
        try {
          chunk += "(" + ReadParenthesised(p) + ")";
        } catch (const EPlain& e) {
          Fail(Msg::CondParenFailed, {e.message});
        }
        continue;
      }
      std::size_t len = CharLen(p);
      chunk.append(p, len);
      p += len;
    }
    chunks.push_back(std::move(chunk));
  }
  std::string out;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const std::string& c = chunks[i];
    if (c.compare(0, kKatsu.size(), kKatsu) == 0) {
      out += " && " + c.substr(kKatsu.size());
    } else if (c.compare(0, kMataha.size(), kMataha) == 0) {
      out += " || " + c.substr(kMataha.size());
    } else if (EndsWithChar(c, kGa)) {
      out += c.substr(0, c.size() - kGa.size());
      if (i + 1 < chunks.size()) {
        const std::string& n = chunks[++i];
        if (EndsWithChar(n, kIjou))
          out += ">=" + n.substr(0, n.size() - kIjou.size());
        else if (EndsWithChar(n, kIka))
          out += "<=" + n.substr(0, n.size() - kIka.size());
        else if (EndsWithChar(n, kHitoshii))
          out += "=" + n.substr(0, n.size() - kHitoshii.size());
        else
          out += "=" + n;
      }
    } else {
      out += c;
    }
  }
  return out;
}

bool TRakuBase::EvaluateCondition(const std::string& converted, ConditionPlan* plan) {
  bool result = plan ? HoldsPlanned(*this, *plan) : CalculateCondition(converted);
  CondResult = result ? 1 : 0;
  return result;
}

// A もし chain as read from its text: the conditions (converted), the
// blocks, and where reading it ended.
struct IfChain {
  struct Branch {
    std::string condition;
    std::shared_ptr<ConditionPlan> plan;  // set once the chain is kept
    bool whenFalse = false;
    bool hasBlock = false;
    TRunControl block;
  };
  std::vector<Branch> branches;
  TRunControl elseBlock;
  bool hasElse = false;
};

// Chains read before, by the place they start. A chain is served again only
// for the same text, read from the same line of the same file; its blocks'
// texts are then the same texts as before, so the statements in them find
// their own plans again.
struct IfChainPlan {
  std::string source;  // from the place to where reading ended
  std::weak_ptr<const std::string> holder;  // the text that held it
  int lineIn = 0;
  int lineOut = 0;
  SourceFileName sourceName;
  IfChain chain;
};

class IfChainPlans {
 public:
  // Held while a chain runs: a condition's code may change the table.
  PlaceTable<IfChainPlan> byPlace;
};

void TRakuBase::ReadIfChain(IfChain& out) {
  auto& chain = out.branches;
  for (;;) {
    if (chain.size() == 64) Fail(Msg::CondTooLong);
    // Scan the condition up to its terminator word; a line end may come
    // before the terminator only when the terminator opens the next line.
    SkipSeparators(Cur);
    const char* start = Cur;
    const char* p = Cur;
    const char* condEnd = nullptr;
    const std::string* term = nullptr;
    for (;;) {
      if (!*p) Fail(Msg::CondNoTerminator);
      if ((term = TerminatorAt(p))) {
        condEnd = p;
        break;
      }
      if (*p == '\r' || *p == '\n') {
        condEnd = p;
        SkipLineBreak(p);
        SkipBlanks(p);
        term = TerminatorAt(p);
        if (!term) Fail(Msg::CondNoTerminator);
        break;
      }
      if (*p == '"' || *p == '`' || IsHeredocStart(p)) {
        try {
          ReadLiteral(p);
        } catch (const EPlain& e) {
          Fail(Msg::CondLiteralFailed, {e.message});
        }
        continue;
      }
      p += CharLen(p);
    }
    IfChain::Branch nb;
    nb.condition = ConvertCondition(std::string(start, condEnd - start));
    chain.push_back(std::move(nb));
    IfChain::Branch* b = &chain.back();
    Cur = p;
    if (term == &kNaraba() || term == &kNara() || term == &kDenakereba()) {
      b->whenFalse = term == &kDenakereba();
      // The block may follow the word without a blank (ならば戻る).
      Cur += term->size();
      SkipSeparators(Cur);
      b->block = ReadBlock();
      b->hasBlock = true;
      SkipAfterConditionBlock();
    }
    // An else part: another もし or the else block.
    const std::string* other = nullptr;
    if (StartsWith(Cur, kChigaeba()))
      other = &kChigaeba();
    else if (StartsWith(Cur, kDenakereba()))
      other = &kDenakereba();
    if (!other) break;
    Cur += other->size();
    for (;;) {
      SkipSeparators(Cur);
      if (*Cur != '\r' && *Cur != '\n') break;
      SkipLineBreak(Cur);
    }
    static const std::string& kMoshi = Sj("もし");
    if (StartsWith(Cur, kMoshi)) {
      Cur += kMoshi.size();
      continue;
    }
    out.elseBlock = ReadBlock();
    out.hasElse = true;
    SkipAfterConditionBlock();
    break;
  }
}

bool TRakuBase::RunIfStatementDirectly() {
  // The second byte of も first (as a constant): most statements that begin
  // with a hiragana are no もし.
  constexpr char kMoSecondByte = '\xE0';
  if (Cur[1] != kMoSecondByte) return false;
  static const std::string& kMoshi = Sj("もし");
  if (!PlanCacheEnabled() || !ArgStack.Empty() ||
      std::strncmp(Cur, kMoshi.c_str(), kMoshi.size()) != 0)
    return false;
  const char after = Cur[kMoshi.size()];
  if (after != ' ' && after != '\t') return false;
  // The word must still name the command it names at start-up.
  static thread_local THashRaku::Remembered lookup;
  THashNode* n = Words.FindRemembered(lookup, kMoshi, true);
  if (!n || n->Kind != KindCommand || n->Name != kMoshi || n->Tag < 0 || n->Tag >= static_cast<int>(Commands.size()))
    return false;
  const CommandDef& def = Commands[static_cast<std::size_t>(n->Tag)];
  if (def.name != kMoshi || !def.Callable() || n->Args() != def.pattern) return false;
  // What the reader does with a statement head that names a command taking
  // no words: the same binding state, then the handler.
  Cur += kMoshi.size();
  ArgOmitted = false;
  LooseBinding = false;
  CallHandler(def, {}, false);
  return true;
}

void TRakuBase::IfStatement() {
  const char* start = Cur;
  if (!ifChainPlans_) ifChainPlans_ = std::make_shared<IfChainPlans>();
  auto& plans = ifChainPlans_->byPlace;
  PlaceTable<IfChainPlan>::Hold hold(plans);
  const IfChainPlan* plan = nullptr;
  if (PlanCacheEnabled()) {
    if (const IfChainPlan* kept = plans.Find(start)) {
      if (kept->lineIn == LineNo && kept->sourceName == SourceName &&
          PlannedTextStands(start, kept->source, kept->holder)) {
        plan = kept;
        Cur = start + kept->source.size();
        LineNo = kept->lineOut;
      }
    }
  }
  std::unique_ptr<IfChainPlan> unkept;  // a chain read for this pass only
  if (!plan) {
    int lineIn = LineNo;
    auto fresh = std::make_unique<IfChainPlan>();
    ReadIfChain(fresh->chain);
    if (PlanCacheEnabled() && std::memchr(start, '\0', static_cast<std::size_t>(Cur - start)) == nullptr) {
      fresh->source.assign(start, static_cast<std::size_t>(Cur - start));
      fresh->holder = RunningTextAt(start);
      fresh->lineIn = lineIn;
      fresh->lineOut = LineNo;
      fresh->sourceName = SourceName;
      for (auto& b : fresh->chain.branches) b.plan = PlanCondition(b.condition);
      if (plans.Size() >= 100000) plans.Clear();
      plan = &plans.Put(start, std::move(fresh));
    } else {
      unkept = std::move(fresh);
      plan = unkept.get();
    }
  }
  const IfChain* chain = &plan->chain;
  // Evaluate in order until one branch selects its block.
  const TRunControl* chosen = nullptr;
  bool decided = false;
  for (const auto& b : chain->branches) {
    bool v = EvaluateCondition(b.condition, b.plan.get());
    if (b.whenFalse ? !v : v) {
      decided = true;
      if (b.hasBlock) chosen = &b.block;
      break;
    }
  }
  if (!decided && chain->hasElse) chosen = &chain->elseBlock;
  CondResult = -1;
  if (chosen) {
    // Copied straight onto the stack: a chain's blocks serve every pass.
    TRunControl& f = RunStack.Push(*chosen);
    f.ExitPos = Cur;
    EnterPushedBlock(f, FrameIf);
  }
}

void TRakuBase::QuestionCondition() {
  if (ArgStack.Empty()) Fail(Msg::BadSyntax, {"?"});
  std::string word = ArgStack.Pop();
  std::string v = Calculate(word);
  CondResult = TruncInt(ToNumber(v)) != 0 ? 1 : 0;
  SkipSeparators(Cur);
  if (*Cur == '\r' || *Cur == '\n') {
    SkipLineBreak(Cur);
    SkipSeparators(Cur);
  }
  TRunControl thenBlock, elseBlock;
  bool hasThen = false, hasElse = false;
  const std::string* term = TerminatorAt(Cur);
  if (!term || term == &kNaraba() || term == &kNara()) {
    if (term) {
      Cur += term->size();
      SkipSeparators(Cur);
    }
    thenBlock = ReadBlock();
    hasThen = true;
    SkipAfterConditionBlock();
    term = TerminatorAt(Cur);
  }
  if (term == &kChigaeba() || term == &kDenakereba()) {
    Cur += term->size();
    SkipAfterConditionBlock();
    static const std::string& kMoshi = Sj("もし");
    if (StartsWith(Cur, kMoshi)) FailText(Text(Msg::ShortCondNested));
    elseBlock = ReadBlock();
    hasElse = true;
    SkipAfterConditionBlock();
  }
  int result = CondResult;
  CondResult = -1;
  if (result == 1 && hasThen) {
    thenBlock.ExitPos = Cur;
    EnterBlock(std::move(thenBlock), FrameIf);
  } else if (result == 0 && hasElse) {
    elseBlock.ExitPos = Cur;
    EnterBlock(std::move(elseBlock), FrameElse);
  }
}

void TRakuBase::CaseChoice(const std::string& choiceText) {
  static const std::string& kOther = Sj("その他");
  static const std::string& kIjou = Sj("以上");
  static const std::string& kIka = Sj("以下");
  TRunControl block = ReadBlock();
  bool match = false;
  if (SwitchValue != NoSwitchMarker()) {
    if (choiceText == kOther) {
      match = true;
    } else if (EndsWithChar(choiceText, kIjou)) {
      match = ToNumber(SwitchValue) >= ToNumber(EvalValue(choiceText.substr(0, choiceText.size() - kIjou.size())));
    } else if (EndsWithChar(choiceText, kIka)) {
      match = ToNumber(SwitchValue) <= ToNumber(EvalValue(choiceText.substr(0, choiceText.size() - kIka.size())));
    } else {
      match = EvalValue(choiceText) == SwitchValue;
    }
  }
  if (!match) return;
  SwitchValue = NoSwitchMarker();
  block.ExitPos = Cur;
  EnterBlock(std::move(block), FrameCase);
}

void TRakuBase::TimesLoop(const std::string& countText) {
  long long count = StrictInteger(EvalValue(countText), -1);
  TRunControl f = ReadBlock();
  if (count < 1) return;
  f.Counter = 1;
  f.Limit = count;
  CountPass(1);
  EnterBlock(std::move(f), FrameTimes);
}

void TRakuBase::LeaveLoop() {
  // With only condition and choice frames around, execution simply goes on
  // after 抜ける; those frames stay, since Cur runs inside their bodies.
  const auto& frames = RunStack.Frames();
  bool loopOrCall = false;
  for (const auto& fr : frames)
    if (fr.Kind != FrameIf && fr.Kind != FrameElse && fr.Kind != FrameCase) loopOrCall = true;
  if (!loopOrCall) return;
  TRunControl f;
  for (;;) {
    if (!RunStack.Pop(f)) return;
    if (f.Kind == FrameIf || f.Kind == FrameElse || f.Kind == FrameCase) continue;
    break;
  }
  switch (f.Kind) {
    case FrameFor:
    case FrameTimes:
    case FrameEach:
    case FrameWhile:
      Cur = f.ExitPos;
      break;
    case FrameCall:
      Cur = f.ReturnPos;
      if (f.OwnsScope) Words.PopScope();
      // The caller's file comes back too, so later messages name it.
      SourceName = f.FileName;
      break;
    case FrameEvent:
      Cur = f.ReturnPos;
      if (f.OwnsScope) Words.PopScope();
      GiveBackInterrupted(f);
      break;
    case FrameLocal:
      Cur = f.ExitPos;
      Words.PopScope();
      break;
    default:
      break;
  }
}

void TRakuBase::ContinueLoop() {
  if (RunStack.Count() == 0) {
    Cur = nullptr;
    return;
  }
  TRunControl f;
  TRunControl lastDropped;
  bool found = false;
  while (RunStack.Pop(f)) {
    if (f.Kind == FrameIf || f.Kind == FrameElse || f.Kind == FrameCase) {
      lastDropped = std::move(f);
      continue;
    }
    found = true;
    break;
  }
  TRunControl& frame = found ? f : lastDropped;
  SourceName = frame.FileName;
  RunStack.Push(std::move(frame));
  CheckRunControl();
}

}  // namespace raku
