// The run loop, control frames, calls, jumps, returns, nested runs and the
// entry of events.
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/chars.h"
#include "core/line_prefix.h"
#include "core/place_table.h"
#include "core/plan_cache.h"
#include "core/raku.h"

namespace raku {

namespace {

constexpr std::size_t kMaxFrames = 65535;

// Moves p past the statement it stands in (up to the next line break or ";").
void SkipToStatementEnd(const char*& p) {
  while (*p && *p != '\r' && *p != '\n' && *p != ';') p += CharLen(p);
}

// The text that a position stands in, and its owner when the text is not a
// loaded one (those live for the whole run).
class TextOfCur {
 public:
  void Follow(const TRakuBase& r, const char* pos) {
    auto p = reinterpret_cast<std::uintptr_t>(pos);
    if (p >= begin_ && p <= end_) return;
    owner_.reset();
    begin_ = end_ = 0;
    for (const auto& t : r.Includes)
      if (Take(p, *t)) return;
    if (auto t = r.TextHolding(pos)) {
      Take(p, *t);
      owner_ = std::move(t);
    }
  }

 private:
  bool Take(std::uintptr_t p, const std::string& t) {
    auto b = reinterpret_cast<std::uintptr_t>(t.c_str());
    if (p < b || p > b + t.size()) return false;
    begin_ = b;
    end_ = b + t.size();
    return true;
  }

  std::uintptr_t begin_ = 0, end_ = 0;
  std::shared_ptr<const std::string> owner_;
};

}  // namespace

void TRakuBase::Run() {
  const char* last = nullptr;
  std::size_t lastFrames = 0;
  // The text Cur runs in stays alive for as long as Cur stands in it: a
  // command may end the frame that owns the block it runs in (抜ける, 続ける,
  // 戻る) while the statement's position is still in use, for one to name
  // its line in a message.
  TextOfCur text;
  for (;;) {
    if (!Cur || StopRequested) break;
    if (StepBudget != 0 && ++StepsRun > StepBudget) {
      // Out of steps: every run stops, quietly.
      StopRequested = true;
      Closed = true;
      Cur = nullptr;
      break;
    }
    text.Follow(*this, Cur);
    const char* stepStart = Cur;
    try {
      if (TimerArmed || EventsPending) {
        // An event that fails to enter must not cost the statement at Cur.
        stepStart = nullptr;
        CheckEvents();
        stepStart = Cur;
        // A close request that was allowed ends every run at once.
        if (!Cur || StopRequested) break;
      }
      if (*Cur == '\0') {
        if (RunStack.Count() == 0) break;
        // The next pass of a loop, most often.
        if (!RepeatLoopInPlace()) CheckRunControl();
        last = nullptr;
        if (Cur && *Cur) {
          if (HandlerRunning) UpdateHandlerRun();
          continue;
        }
        bool stop = false;
        while (Cur && *Cur == '\0') {
          if (RunStack.Count() == 0) {
            stop = true;
            break;
          }
          if (!RepeatLoopInPlace()) CheckRunControl();
        }
        if (stop || !Cur) break;
        if (HandlerRunning) UpdateHandlerRun();
        continue;
      }
      if (RunStack.Count() > kMaxFrames) Fail(Msg::InfiniteLoop);
      // A step that left both the position and the frames as they were
      // would repeat forever.
      if (Cur == last && RunStack.Count() == lastFrames) Fail(Msg::SystemError);
      last = Cur;
      lastFrames = RunStack.Count();
      if (!RunKnownPlan()) ReadStatementToken();
      if (HandlerRunning) UpdateHandlerRun();
    } catch (const EProgramEnded&) {
      ArgStack.Clear();
      break;
    } catch (const ERaku& e) {
      RecoverAfterError(stepStart, last);
      HandleRunError(e.message, true);
    } catch (const EPlain& e) {
      ERaku formatted = MakeError(e.message);
      RecoverAfterError(stepStart, last);
      HandleRunError(formatted.message, true);
    } catch (const std::exception& e) {
      // Not a script error: logged with the line and reported as a system error.
      RecoverAfterError(stepStart, last);
      HandleRunError(e.what(), false);
    }
    if ((++PollCounter & 1023) == 0) PollControlChannel();
  }
  // The run the error handler was running in is over.
  if (HandlerRunning && RunStack.LevelCount() <= HandlerLevel) HandlerRunning = false;
}

// (Before the reader: see ReadStatementToken.)
inline bool TRakuBase::RunKnownPlan() {
  const KnownPlan& known = knownPlans_[KnownPlanSlot(Cur)];
  if (known.place != Cur) return false;
  // What ReadStatementToken and RunPlannedStatement ask before a plan runs.
  if (!PlanCacheEnabled() || !ArgStack.Empty() || LooseBinding || LineStop || StepBudget != 0 || HandlerRunning ||
      known.drops != planDrops_ || !PlannedTextStands(Cur, *known.source, *known.holder))
    return false;
  if (known.assignment) return RunAssignmentPlan(*static_cast<const AssignmentPlan*>(known.plan));
  RunStatementPlan(*static_cast<const StatementPlan*>(known.plan));
  return true;
}

// After an error the loop goes on with the next statement: the words of the
// failed statement are dropped, and a position that did not advance is moved
// past the failed statement so that the same error does not repeat forever.
void TRakuBase::RecoverAfterError(const char* stepStart, const char*& last) {
  ArgStack.Clear();
  if (Cur && Cur == stepStart) SkipToStatementEnd(Cur);
  last = nullptr;
}

NestGuard::NestGuard(TRakuBase& r, Kind kind) : r_(r) {
  if (r_.NestDepth >= kMaxNesting) {
    if (kind == Calculation) throw EPlain(RawText(Msg::CalcError) + RawText(Msg::NestTooDeep));
    Fail(Msg::InfiniteLoop);
  }
  ++r_.NestDepth;
}

NestGuard::~NestGuard() { --r_.NestDepth; }

namespace {

// Emptied argument stacks kept with their room: every call in a value sets
// the words of the statement around it aside.
std::vector<std::vector<std::string>>& SpareArgStacks() {
  static thread_local std::vector<std::vector<std::string>> spare;
  return spare;
}

}  // namespace

ArgStackAside::ArgStackAside(TRakuBase& r) : r_(r) {
  auto& spare = SpareArgStacks();
  if (!spare.empty()) {
    saved_.swap(spare.back());
    spare.pop_back();
  }
  saved_.swap(r_.ArgStack.Items());
}

ArgStackAside::~ArgStackAside() {
  auto& items = r_.ArgStack.Items();
  items.swap(saved_);
  saved_.clear();
  auto& spare = SpareArgStacks();
  constexpr std::size_t kMaxSpare = 64;
  if (spare.size() < kMaxSpare) spare.push_back(std::move(saved_));
}

namespace {

// Texts with room, kept from earlier saves of それ: every call saves it, and
// its value may be longer than a short string holds.
std::vector<std::string>& SpareTexts() {
  static thread_local std::vector<std::string> spare;
  return spare;
}

std::string TakeSpareText() {
  auto& spare = SpareTexts();
  if (spare.empty()) return std::string();
  std::string text = std::move(spare.back());
  spare.pop_back();
  return text;
}

void KeepSpareText(std::string& text) {
  constexpr std::size_t kMaxSpare = 64, kMaxRoom = 4096;
  auto& spare = SpareTexts();
  if (spare.size() >= kMaxSpare || text.capacity() <= 15 || text.capacity() > kMaxRoom) return;
  text.clear();
  spare.push_back(std::move(text));
}

}  // namespace

SavedResult::SavedResult(TRakuBase& r, bool onError) : r_(r), onError_(onError) {
  const std::string& value = r.ResultWord->Value();
  if (value.size() > 15) value_ = TakeSpareText();
  value_.assign(value);
  const std::string& info = r.ResultWord->Info;
  if (info.size() <= kShortInfo) {
    std::memcpy(shortInfo_, info.data(), info.size());
    shortInfoSize_ = static_cast<std::uint8_t>(info.size());
  } else {
    longInfo_ = info;
    infoIsLong_ = true;
  }
}

SavedResult::~SavedResult() {
  if (!restored_ && onError_) Restore();
  KeepSpareText(value_);
}

void SavedResult::Restore() {
  // Swapped, not moved: the text the call left goes back to the spares.
  r_.ResultWord->SwapValue(value_);
  if (infoIsLong_)
    r_.ResultWord->Info.swap(longInfo_);
  else
    r_.ResultWord->Info.assign(shortInfo_, shortInfoSize_);
  restored_ = true;
}

void TRakuBase::RunNested(const char* pos) {
  NestGuard guard(*this);
  std::vector<std::string> savedArgs;
  savedArgs.swap(ArgStack.Items());
  Cur = pos;
  RunStack.PushLevel();
  try {
    Run();
  } catch (...) {
    RunStack.PopLevel();
    ArgStack.Items().swap(savedArgs);
    throw;
  }
  RunStack.PopLevel();
  ArgStack.Items().swap(savedArgs);
}

// The next pass of a counting loop: its frame stays where it is (no script
// code runs while the counter moves on). False when the frame is not a
// counting loop with a pass to go.
inline bool TRakuBase::RepeatLoopInPlace() {
  TRunControl* f = RunStack.Top();
  if (!f) return false;
  switch (f->Kind) {
    case FrameFor:
      if (f->Counter == f->Limit) return false;
      f->Counter += 1;
      if (THashNode* v = Words.FindRemembered(f->CounterLookup, f->CounterName, false)) {
        SetCountText(v, f->Counter);
        SetTypeLetter(v->Info, 'e');
      }
      break;
    case FrameTimes:
    case FrameEach:
      if (f->Counter >= f->Limit) return false;
      f->Counter += 1;
      if (f->Kind == FrameEach) SetResult((*f->Items)[f->Counter - 1], "s");
      CountPass(f->Counter);
      break;
    default:
      return false;
  }
  LineNo = f->StartLine;
  Cur = f->Body ? f->Body->c_str() : f->ReturnPos;
  // A body begins with the line break after its "(".
  if ((*Cur == '\r' || *Cur == '\n') && PlansMayPassLineBreaks()) {
    if (f->Body) {
      if (f->BodyBreak.length == 0) f->BodyBreak = LineBreakAt(Cur);
      PassKeptLineBreak(f->BodyBreak, Cur, LineNo);
    } else {
      PassLineBreak();
    }
  }
  return true;
}

void TRakuBase::CountPass(std::int64_t pass) {
  SetCountText(CountWord, pass);
  SetTypeLetter(CountWord->Info, 'e');
}

// A whole number of fewer than 16 digits reads back from its text as itself.
inline void TRakuBase::SetCountText(THashNode* v, std::int64_t count) {
  constexpr std::int64_t kExact = 999999999999999;
  if (count >= -kExact && count <= kExact)
    v->SetWholeNumber(count);
  else
    v->SetValue(IntText(count));
}

void TRakuBase::CheckRunControl() {
  if (RepeatLoopInPlace()) return;
  if (TRunControl* top = RunStack.Top()) {
    switch (top->Kind) {
      case FrameIf:
      case FrameElse:
      case FrameCase:
      case FrameFor:
      case FrameTimes:
      case FrameEach:
        // A block left for good (RepeatLoopInPlace has taken every pass
        // still to go): execution goes on after it, and nothing else of
        // the frame is needed.
        Cur = top->ExitPos;
        LineNo = top->ExitLine;
        RunStack.DropTop();
        return;
      default:
        break;
    }
  }
  TRunControl f;
  if (!RunStack.Pop(f)) return;
  try {
    auto repeat = [&]() {
      const char* start = f.Body ? f.Body->c_str() : f.ReturnPos;
      LineNo = f.StartLine;
      RunStack.Push(f);
      Cur = start;
    };
    auto leave = [&](const char* pos) {
      Cur = pos;
      LineNo = f.ExitLine;
    };
    switch (f.Kind) {
      case FrameCall:
      case FrameEvent:
        leave(f.ReturnPos);
        SourceName = f.FileName;
        if (f.OwnsScope) Words.PopScope();
        GiveBackInterrupted(f);
        break;
      case FrameWhile: {
        std::string v = Calculate(f.Condition);
        if (ToNumber(v) != 0) {
          f.Counter += 1;
          CountPass(f.Counter);
          repeat();
        } else {
          leave(f.ExitPos);
        }
        break;
      }
      default:
        FailText(RawText(Msg::SystemError) + RawText(Msg::UndefinedControl));
    }
  } catch (const ERaku& e) {
    throw MakeError(Text(Msg::ControlError, {e.message, std::to_string(RunStack.Count())}));
  } catch (const EPlain& e) {
    throw MakeError(Text(Msg::ControlError, {e.message, std::to_string(RunStack.Count())}));
  }
}

// Blocks read before, by the place their reading starts. A block is served
// again only for the same text read from the same line of the same file,
// and then with the same body text, so the statements in it keep their
// plans from one run of the construct to the next.
struct BlockPlan {
  std::string source;                       // from the place to the end of the block
  std::weak_ptr<const std::string> holder;  // the text that held it
  int lineIn = 0;
  int lineOut = 0;
  SourceFileName sourceName;
  TRunControl block;
};

class BlockPlans {
 public:
  PlaceTable<BlockPlan> byPlace;
};

TRunControl TRakuBase::ReadBlock() {
  const char* place = Cur;
  if (PlanCacheEnabled()) {
    if (!blockPlans_) blockPlans_ = std::make_shared<BlockPlans>();
    auto& plans = blockPlans_->byPlace;
    if (const BlockPlan* kept = plans.Find(place)) {
      if (kept->lineIn == LineNo && kept->sourceName == SourceName &&
          PlannedTextStands(place, kept->source, kept->holder)) {
        Cur = place + kept->source.size();
        LineNo = kept->lineOut;
        return kept->block;
      }
    }
  }
  int lineIn = LineNo;
  SkipSeparators(Cur);
  if (*Cur == '\r' || *Cur == '\n') {
    while (*Cur == '\r' || *Cur == '\n' || IsBlank(static_cast<unsigned char>(*Cur))) ++Cur;
    ReadLinePrefix(Cur);
    SkipSeparators(Cur);
  }
  TRunControl f;
  f.ReturnPos = Cur;
  f.FileName = SourceName;
  f.StartLine = LineNo;
  if (*Cur == '(') {
    f.ReturnPos = Cur + 1;
    f.Body = std::make_shared<const std::string>(ReadParenthesised(Cur));
  } else {
    f.Body = std::make_shared<const std::string>(ReadRestOfStatement(Cur));
  }
  f.ExitPos = Cur;
  // The block ends on the line of its last line prefix, or further down when
  // a string after that prefix spans lines.
  f.ExitLine = LineFromLastPrefix(*f.Body, f.Body->size(), f.StartLine);
  if (PlanCacheEnabled() && std::memchr(place, '\0', static_cast<std::size_t>(Cur - place)) == nullptr) {
    auto& plans = blockPlans_->byPlace;
    if (plans.Size() >= 100000) plans.Clear();
    BlockPlan& kept = plans.At(place);
    kept.source.assign(place, static_cast<std::size_t>(Cur - place));
    kept.holder = RunningTextAt(place);
    kept.lineIn = lineIn;
    kept.lineOut = LineNo;
    kept.sourceName = SourceName;
    kept.block = f;
  }
  return f;
}

void TRakuBase::CallLabel(THashNode* label) {
  BindLabelParameters(label);
  TRunControl f;
  f.Kind = FrameCall;
  f.ReturnPos = Cur;
  f.ExitPos = label->Body();
  f.FileName = SourceName;
  f.OwnsScope = true;
  f.ExitLine = LineNo;
  SourceName = label->Info;
  Words.PushScope();
  RunStack.Push(std::move(f));
  Cur = label->Body();
}

void TRakuBase::RunRoutine(THashNode* label) {
  NestGuard guard(*this);
  const char* savedCur = Cur;
  int savedLine = LineNo;
  SourceFileName savedSource = SourceName;
  RunStack.PushLevel();
  auto finish = [&]() {
    // A routine left without returning (待機, a jump away) leaves its frame
    // behind; its scope must not outlive the call.
    for (const auto& f : RunStack.Frames())
      if (f.OwnsScope) Words.PopScope();
    RunStack.PopLevel();
    Cur = savedCur;
    LineNo = savedLine;
    SourceName = savedSource;
  };
  try {
    // The call frame returns to "nothing", which ends this run.
    Cur = nullptr;
    CallLabel(label);
    LooseBinding = false;
    ArgStack.Clear();
    Run();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

std::string TRakuBase::CallLabelAsFunction(THashNode* label, bool keepResult) {
  SavedResult result(*this, false);
  {
    std::optional<ArgStackAside> aside;
    if (!keepResult) {
      // Used as a value: the routine gets no words of the statement around it.
      aside.emplace(*this);
      ResultWord->SetValue(std::string());
      ResultWord->Info = "s";
    }
    RunRoutine(label);
  }
  std::string value = ResultWord->Value();
  std::string type = ResultWord->Info;
  ValueType = TypeLetterOf(type);
  if (!keepResult) result.Restore();
  return value;
}

void TRakuBase::EnterEvent(const char* target) {
  if (Cur) {
    TRunControl f;
    f.Kind = FrameEvent;
    f.ReturnPos = Cur;
    f.ExitPos = target;
    f.FileName = SourceName;
    f.ExitLine = LineNo;
    f.Interrupted = SaveInterrupted();
    RunStack.Push(std::move(f));
    Cur = target;
    return;
  }
  RunNested(target);
  Cur = nullptr;
}

std::shared_ptr<const InterruptedResults> TRakuBase::SaveInterrupted() const {
  InterruptedResults saved{ResultWord->Value(), ResultWord->Info, {}, {}};
  if (ThatWord) {
    saved.that = ThatWord->Value();
    saved.thatType = ThatWord->Info;
    saved.thatKind = ThatWord->Kind;
    saved.thatTag = ThatWord->Tag;
  }
  return std::make_shared<const InterruptedResults>(std::move(saved));
}

void TRakuBase::GiveBackInterrupted(const TRunControl& f) {
  if (!f.Interrupted) return;
  const InterruptedResults& saved = *f.Interrupted;
  ResultWord->SetValue(saved.result);
  ResultWord->Info = saved.resultType;
  if (ThatWord) {
    ThatWord->SetValue(saved.that);
    ThatWord->Info = saved.thatType;
    ThatWord->Kind = saved.thatKind;
    ThatWord->Tag = saved.thatTag;
  }
}

void TRakuBase::DropFramesAbove(std::size_t keep) {
  while (RunStack.Count() > keep) {
    if (RunStack.Top()->OwnsScope) Words.PopScope();
    RunStack.DropTop();
  }
}

void TRakuBase::JumpTo(const std::string& name) {
  // Find the target before dropping anything: Cur may stand in the body of
  // a frame that the jump leaves, and an error must not leave it there.
  std::string needle = "*" + name + "\r";
  const auto& frames = RunStack.Frames();
  std::size_t i = frames.size();
  while (i > 0) {
    const TRunControl& f = frames[i - 1];
    if (!f.HasBody()) break;  // a call, event or ここから: jump globally from here
    std::size_t at = FindAtBoundary(*f.Body, needle);
    if (at != std::string::npos) {
      DropFramesAbove(i);
      Cur = RunStack.Frames()[i - 1].Body->c_str() + at;
      return;
    }
    --i;  // the jump leaves this block
  }
  THashNode* label = Words.FindAny(name, false);
  if (!label || label->Kind != KindLabel) RaiseError(Msg::UndefinedLabelJump, {name});
  DropFramesAbove(i);
  Cur = label->Body();
  SourceName = label->Info;
}

void TRakuBase::Return() {
  if (RunStack.Count() == 0) {
    Cur = nullptr;
    return;
  }
  const auto& frames = RunStack.Frames();
  std::size_t i = frames.size();
  while (i > 0 && frames[i - 1].Kind != FrameCall && frames[i - 1].Kind != FrameEvent) --i;
  if (i == 0) Fail(Msg::NowhereToReturn);
  DropFramesAbove(i);
  // Read in place: the frame is dropped once nothing of it is needed.
  TRunControl& f = *RunStack.Top();
  Cur = f.ReturnPos;
  LineNo = f.ExitLine;
  if (f.OwnsScope) Words.PopScope();
  SourceName = std::move(f.FileName);
  GiveBackInterrupted(f);
  RunStack.DropTop();
}

bool TRakuBase::CloseRequest() {
  const char* saved = Cur;
  if (!EndHandler.empty()) {
    THashNode* handler = Words.FindAny(EndHandler, false);
    EndHandler.clear();
    NoExitWord->SetValue("0");
    if (handler && handler->Kind == KindLabel) {
      SourceFileName savedSource = SourceName;
      SourceName = handler->Info;
      RunNested(handler->Body());
      SourceName = savedSource;
    }
  }
  if (NoExitWord->Value() == "1") {
    Cur = saved;
    return false;
  }
  Cur = nullptr;
  StopRequested = true;
  Closed = true;
  return true;
}

void TRakuBase::Quit() {
  RunStack.Clear();
  Cur = nullptr;
  CloseRequest();
}

}  // namespace raku
