// Routines of whole numbers, run without the reader.
//
// A label whose body only declares locals, takes its arguments, compares,
// counts in loops (繰り返す over a local), computes whole numbers from its
// locals, number literals and calls of such routines, and returns (see
// whole_routine_reading.cpp for the forms), changes nothing a script can see
// when it is called in the name(...) form: それ gets its old value back after
// the call, the locals leave with their scope, and what stays is the result
// (its text and type letter) and FuncArgs, which the last call bound. Such a
// routine is read once into a small program that keeps its locals as whole
// numbers; its calls of routines of the same kind run as calls of their
// programs.
//
//   *フィボ(?の)
//     Nを ローカル変数
//     Nに 1番目の 引数得る
//     もし N<2 ならば (それは N;戻る)
//     それは フィボ(N-1)+フィボ(N-2)
//     戻る
//
// A program runs only while every value is a whole number of fewer than 16
// digits (those whose text reads back as themselves), nothing waits to
// interrupt the run, and the nesting stays far from its limit. When one of
// these fails on the way, the call is given back to the reader, which runs
// it from its start: nothing the program did can be seen, so the result is
// the reader's alone.
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/encoding.h"
#include "base/numbers.h"
#include "core/binding.h"
#include "core/calc.h"
#include "core/chars.h"
#include "core/plain_arithmetic.h"
#include "core/raku.h"
#include "core/whole_routine_reading.h"
#include "os/local_socket.h"

namespace raku {

namespace whole {

namespace {

// The commands the statements name must name them still. Checked at every
// call a program takes over from the reader: the names are converted once.
bool CommandsStand(TRakuBase& r, WholeRoutines& table) {
  struct Named {
    std::string name, pattern;
  };
  static const std::vector<Named> kNamed = [] {
    const char* const utf8[][2] = {
        {"ローカル変数", "?を"}, {"引数得る", "?に,?番目の"},    {"もし", ""}, {"戻る", ""}, {"ここから", ""},
        {"ここまで", ""},        {"繰り返す", "?を,?から,?まで"}};
    std::vector<Named> named;
    for (const auto& [name, pattern] : utf8) named.push_back({Utf8ToSjis(name), Utf8ToSjis(pattern)});
    return named;
  }();
  static_assert(std::extent_v<decltype(WholeRoutines::commandLookups)> == 7);
  for (std::size_t i = 0; i < kNamed.size(); ++i) {
    const Named& named = kNamed[i];
    THashNode* n = r.Words.FindRemembered(table.commandLookups[i], named.name, true);
    if (!n || n->Kind != KindCommand) return false;
    // The command a tag stands for is the same for the whole run.
    if (n->Tag != table.commandTags[i]) {
      if (n->Tag < 0 || n->Tag >= static_cast<int>(r.Commands.size())) return false;
      const CommandDef& def = r.Commands[static_cast<std::size_t>(n->Tag)];
      if (def.name != named.name || !def.Callable() || def.pattern != named.pattern) return false;
      table.commandTags[i] = n->Tag;
    }
    // A word's pattern may be changed in place (関数定義).
    if (n->Args() != named.pattern) return false;
  }
  return true;
}

// Digits of a whole number for comparing as texts.
std::string_view DigitsOf(std::int64_t x, char (&buffer)[24]) {
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
}

// An argument word that reads as a whole number without running anything:
// plain arithmetic, digits, or a variable that holds one.
bool WholeArgument(TRakuBase& r, const std::string& word, std::int64_t& out) {
  const char* p = word.c_str();
  if (IsDigit(static_cast<unsigned char>(*p))) {
    if (NumberAt(p, out) && *p == '\0') return true;
  } else if (std::string_view name = NameAt(p); !name.empty() && *p == '\0') {
    const THashNode* n = r.Words.FindAny(name, false);
    return n && n->Kind == KindVariable && n->WholeNumber(out) && out >= -kExact && out <= kExact;
  }
  const PlainArithmetic* plain = PlainArithmeticOf(word);
  PlainArithmetic::Value v;
  if (!plain || !r.NestingFits(2 + plain->extraNesting) || !plain->Evaluate(r.Words, v) || !v.isWhole) return false;
  out = v.whole;
  return true;
}

class Runner {
 public:
  Runner(TRakuBase& r, WholeRoutines& table, int maxDepth) : r_(r), table_(table), maxDepth_(maxDepth) {}

  Value Call(Routine& w, const Value* args, std::size_t count) {
    if (w.checkedRun != table_.runs) Check(w);
    if (++depth_ > maxDepth_) throw GiveBack{};
    Step(w.source.size() + 8);
    lastCount_ = count;
    for (std::size_t i = 0; i < count; ++i) last_[i] = args[i];
    Frame f{w, {}, {}};
    Run(f, w.topBegin, w.topEnd);
    --depth_;
    return f.sore;
  }

  // A call, or a pass of a loop, that the reader would take up to `steps`
  // steps for. Under a budget of steps each is counted for at least as many
  // as the reader would take, and a run that might use the budget up is the
  // reader's, which stops where it runs out. Something waiting to interrupt
  // the run (an event, a timer, a request of the control channel, which
  // asks for the running line) would come between two statements: the
  // reader runs the call instead.
  void Step(std::uint64_t steps) {
    if (r_.StepBudget != 0) {
      steps_ += steps;
      if (r_.StepsRun + steps_ > r_.StepBudget) throw GiveBack{true};
    }
    if ((++calls_ & 1023) == 0 && (r_.EventsPending || r_.TimerArmed || r_.StopRequested ||
                                   (r_.ControlSocket >= 0 && RequestWaiting(r_.ControlSocket))))
      throw GiveBack{true};
  }

  // The steps counted for the calls run.
  std::uint64_t Steps() const { return steps_; }

  // The arguments the last call bound, as FuncArgs.
  void LeaveArguments() {
    r_.FuncArgs.clear();
    for (std::size_t i = 0; i < lastCount_; ++i) r_.FuncArgs.push_back(TRakuBase::FuncArg{{}, true, last_[i].number});
  }

 private:
  struct Frame {
    Routine& w;
    Value locals[kMaxLocals];
    Value sore;
  };

  // A program is checked once per run: nothing in the run can change what
  // its names mean.
  void Check(Routine& w) {
    for (auto& site : w.sites) {
      THashNode* n = r_.Words.FindRemembered(site.lookup, site.name, true);
      if (!n || n->Kind != KindLabel) throw GiveBack{};
      Routine* callee = ProgramOf(r_, table_, n);
      if (!callee || callee->particles.size() != site.args.size()) throw GiveBack{};
      for (std::size_t i = 0; i < site.args.size(); ++i)
        if (ParticleBytesToDrop(site.argTexts[i], callee->particles[i], true) != 0) throw GiveBack{};
      site.callee = callee;
    }
    if (table_.namesMeet) throw GiveBack{};
    w.checkedRun = table_.runs;
  }

  // True when the statements returned.
  bool Run(Frame& f, std::int32_t begin, std::int32_t end) {
    const Statement* statements = f.w.statements.data();
    for (std::int32_t i = begin; i < end; ++i) {
      const Statement& s = statements[i];
      switch (s.kind) {
        case Statement::TakeArgument:
          // FuncArgs: what the last call bound, which is this call's own
          // arguments only until it calls another routine.
          if (static_cast<std::size_t>(s.expr) >= lastCount_) throw GiveBack{};
          f.locals[s.slot] = Value{last_[s.expr].number, 's'};
          break;
        case Statement::Assign: {
          Value v = Evaluate(f, s.expr, true);
          if (v.number < -kExact || v.number > kExact) throw GiveBack{};
          (s.slot == kSore ? f.sore : f.locals[s.slot]) = v;
          break;
        }
        case Statement::If:
          if (Compared(f, s)) {
            if (Run(f, s.blockBegin, s.blockEnd)) return true;
          } else if (s.hasElse && Run(f, s.elseBegin, s.elseEnd)) {
            return true;
          }
          break;
        case Statement::For: {
          // The last count is read first, as 繰り返す reads it.
          const std::int64_t last = Number(f, s.right), first = Number(f, s.left);
          if (last < first) break;
          for (std::int64_t count = first;; ++count) {
            Step(s.passSteps);
            f.locals[s.slot] = Value{count, 'e'};
            if (Run(f, s.blockBegin, s.blockEnd)) return true;
            if (count == last) break;
          }
          break;
        }
        case Statement::Return:
          return true;
      }
    }
    return false;
  }

  // A comparison compares numbers when its right side is a number (a
  // literal, arithmetic, or a value typed as one), or always for ==; else
  // the texts, a number's text being its digits below 10^15.
  bool Compared(Frame& f, const Statement& s) {
    const Value l = Evaluate(f, s.left, true);
    const Value rv = Evaluate(f, s.right, true);
    int cmp;
    if (rv.type == 'e' || s.compare == CalcOp::NumEq) {
      cmp = l.number < rv.number ? -1 : (l.number > rv.number ? 1 : 0);
    } else {
      if (l.number < -kExact || l.number > kExact) throw GiveBack{};
      char lb[24], rb[24];
      int c = DigitsOf(l.number, lb).compare(DigitsOf(rv.number, rb));
      cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return ComparisonHolds(s.compare, cmp);
  }

  // A term's number; a local or a literal is read in place.
  [[gnu::always_inline]] std::int64_t Number(Frame& f, std::int32_t index) {
    const Expr& e = f.w.exprs[static_cast<std::size_t>(index)];
    if (e.kind == Expr::Local) return f.locals[e.a].number;
    if (e.kind == Expr::Literal) return e.literal;
    return Evaluate(f, index, false).number;
  }

  // `whole`: the value of a statement, whose type is that of its one term,
  // or a number when terms are joined.
  Value Evaluate(Frame& f, std::int32_t index, bool whole) {
    const Expr& e = f.w.exprs[static_cast<std::size_t>(index)];
    switch (e.kind) {
      case Expr::Literal:
        return Value{e.literal, 'e'};
      case Expr::Local:
        return whole ? f.locals[e.a] : Value{f.locals[e.a].number, 'e'};
      case Expr::Call: {
        CallSite& site = f.w.sites[static_cast<std::size_t>(e.a)];
        Value args[kMaxArguments];
        const std::size_t n = site.args.size();
        if (n > kMaxArguments) throw GiveBack{};  // never read so
        for (std::size_t i = 0; i < n; ++i) {
          args[i] = Value{Number(f, site.args[i]), 'e'};
          if (args[i].number < -kExact || args[i].number > kExact) throw GiveBack{};
        }
        Value v = Call(*site.callee, args, n);
        if (!whole) v.type = 'e';
        return v;
      }
      case Expr::Binary: {
        std::int64_t l = Number(f, e.a);
        std::int64_t rv = Number(f, e.b);
        std::int64_t out;
        switch (e.op) {
          case '+':
            if (__builtin_add_overflow(l, rv, &out)) throw GiveBack{};
            break;
          case '-':
            if (__builtin_sub_overflow(l, rv, &out)) throw GiveBack{};
            break;
          case '*':
            if (__builtin_mul_overflow(l, rv, &out)) throw GiveBack{};
            break;
          case '/':
            // By 0 gives 0; a quotient with a fraction leaves the whole numbers.
            if (rv == 0) {
              out = 0;
            } else {
              if (rv == -1 || l % rv != 0) throw GiveBack{};
              out = l / rv;
            }
            break;
          default:  // '%': by 0 or -1 gives 0
            out = rv == 0 || rv == -1 ? 0 : l % rv;
            break;
        }
        return Value{out, 'e'};
      }
    }
    return Value{};
  }

  TRakuBase& r_;
  WholeRoutines& table_;
  int maxDepth_;
  std::uint64_t steps_ = 0;
  int depth_ = 0;
  unsigned calls_ = 0;
  Value last_[kMaxArguments];
  std::size_t lastCount_ = 0;
};

}  // namespace

}  // namespace whole

bool TRakuBase::RunWholeRoutine(THashNode* label, const std::vector<std::string>& args, std::string& value,
                                char& letter) {
  using namespace whole;
  if (!PlanCacheEnabled() || LineStop || DebugMode || HandlerRunning || TimerArmed || EventsPending || StopRequested ||
      !label->Body())
    return false;
  if (!wholeRoutines_) wholeRoutines_ = std::make_shared<WholeRoutines>();
  WholeRoutines& table = *wholeRoutines_;
  if (table.running || table.namesMeet) return false;
  Routine* w = ProgramOf(*this, table, label);
  if (!w || w->fallbacks >= 3 || args.size() != w->particles.size() || MistakeWarnings() ||
      !CommandsStand(*this, table))
    return false;
  // The arguments as the reader binds them: plain arithmetic of whole numbers.
  Value values[kMaxArguments];
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (ParticleBytesToDrop(args[i], w->particles[i], true) != 0) return false;
    if (!WholeArgument(*this, args[i], values[i].number)) return false;
  }
  // Calls nest as deep as the reader's run of them may nest without
  // reaching the limits of nesting and of frames.
  constexpr std::size_t kMaxFrames = 65535;
  const int room = std::min((kMaxNesting - NestDepth - 64) / kNestingPerCall,
                            static_cast<int>((kMaxFrames - std::min(kMaxFrames, RunStack.Count())) / kFramesPerCall));
  if (room < 1) return false;
  ++table.runs;
  table.running = true;
  struct Running {
    bool& flag;
    ~Running() { flag = false; }
  } running{table.running};
  Runner runner(*this, table, std::min(room, 1000));
  Value result;
  try {
    result = runner.Call(*w, values, args.size());
  } catch (const GiveBack& g) {
    if (!g.interrupted) ++w->fallbacks;
    return false;
  }
  runner.LeaveArguments();
  StepsRun += runner.Steps();
  value = IntText(result.number);
  letter = result.type;
  return true;
}

}  // namespace raku
