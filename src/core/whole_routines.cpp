// Routines of whole numbers, run without the reader.
//
// A label whose body only declares locals, takes its arguments, compares,
// computes whole numbers from its locals, number literals and calls of such
// routines, and returns, changes nothing a script can see when it is called
// in the name(...) form: それ gets its old value back after the call, the
// locals leave with their scope, and what stays is the result (its text and
// type letter) and FuncArgs, which the last call bound. Such a routine is
// read once into a small program that keeps its locals as whole numbers; its
// calls of routines of the same kind run as calls of their programs.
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
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/binding.h"
#include "core/calc.h"
#include "core/chars.h"
#include "core/line_prefix.h"
#include "core/plain_arithmetic.h"
#include "core/plan_cache.h"
#include "core/raku.h"
#include "os/local_socket.h"

namespace raku {

namespace whole {

// Whole numbers whose text reads back as themselves.
constexpr std::int64_t kExact = 999999999999999;
constexpr std::size_t kMaxLocals = 16;
constexpr std::size_t kMaxArguments = 8;
// Groups nest at most this deep in a value; with them, a call the reader
// runs takes at most kNestingPerCall levels of the nesting limit.
constexpr int kMaxGroups = 4;
constexpr int kNestingPerCall = 16;
// それ as the target of an assignment.
constexpr std::int32_t kSore = -1;

struct Value {
  std::int64_t number = 0;
  char type = 'e';  // the type letter the reader would give it
};

enum class Compare : std::uint8_t { Eq, Ne, Lt, Gt, Ge, Le, NumEq };

struct Expr {
  enum Kind : std::uint8_t { Literal, Local, Call, Binary };
  Kind kind = Literal;
  char op = 0;                // Binary: + - * / %
  std::int32_t a = 0, b = 0;  // Local: its slot; Call: its site; Binary: the operands
  std::int64_t literal = 0;
};

// One side of a comparison: a number literal as written, or a local.
struct Operand {
  bool literal = false;
  std::int32_t slot = 0;
  std::int64_t value = 0;
};

struct Statement {
  enum Kind : std::uint8_t { TakeArgument, Assign, If, Return };
  Kind kind = Return;
  std::int32_t slot = 0;  // TakeArgument, Assign: the local set, or kSore
  std::int32_t expr = 0;  // Assign: the value; TakeArgument: the argument (0-based)
  Compare compare = Compare::Eq;
  Operand left, right;
  std::int32_t blockBegin = 0, blockEnd = 0;  // If: the block's statements
};

struct Routine;

// A call name(...) in a value.
struct CallSite {
  std::string name;
  std::vector<std::int32_t> args;
  // The argument words as the reader splits them: a word that carries a
  // particle of the callee's slot binds otherwise.
  std::vector<std::string> argTexts;
  THashRaku::Remembered lookup;
  Routine* callee = nullptr;  // found when the caller is checked
};

struct Routine {
  const char* body = nullptr;
  std::string pattern;  // the label's parameter list when read
  std::string source;   // the bytes read, from the body on
  std::weak_ptr<const std::string> holder;
  bool usable = false;
  int fallbacks = 0;
  std::vector<std::string> particles;
  std::vector<std::string> locals;
  std::vector<Expr> exprs;
  std::vector<Statement> statements;
  std::int32_t topBegin = 0, topEnd = 0;
  std::vector<CallSite> sites;
  std::uint64_t checkedRun = 0;  // the run it was last checked for
};

// A program stops and gives its call back to the reader. `interrupted`:
// something came to interrupt the run, which is no fault of the program.
struct GiveBack {
  bool interrupted = false;
};

}  // namespace whole

class WholeRoutines {
 public:
  std::unordered_map<const THashNode*, std::unique_ptr<whole::Routine>> byLabel;
  // A call by a name some program also declares as a local would find the
  // local of a caller further up, as the reader runs it: no program runs
  // once the two meet.
  std::unordered_set<std::string> localNames;
  std::unordered_set<std::string> calledNames;
  bool namesMeet = false;
  std::uint64_t runs = 0;
  bool running = false;
  // The commands the statements name, as they named them at start-up.
  THashRaku::Remembered commandLookups[4];
};

namespace whole {

namespace {

bool Take(const char*& p, const std::string& s) {
  if (std::strncmp(p, s.data(), s.size()) != 0) return false;
  p += s.size();
  return true;
}

bool TakeBlanks(const char*& p) {
  const char* start = p;
  SkipBlanks(p);
  return p != start;
}

bool AtLineEnd(const char* p) { return *p == '\r' || *p == '\n' || *p == '\0'; }

// Ends a name or a number as the reader reads them.
bool EndsTerm(const char* p) { return IsWordDelimiter(static_cast<unsigned char>(*p)) || *p == '\n'; }

// A name as these programs take one: ASCII letters, digits (not first) and
// "_", katakana, kanji and ー. No hiragana, so no particle can end it and no
// okurigana can be stripped from it.
std::string_view NameAt(const char*& p) {
  const char* start = p;
  for (;;) {
    auto c = static_cast<unsigned char>(*p);
    auto t = static_cast<unsigned char>(p[1]);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (IsDigit(c) && p != start)) {
      ++p;
    } else if ((c == 0x83 && t >= 0x40 && t <= 0x96) || (c == 0x81 && t == 0x5B) ||
               (((c >= 0x88 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEA)) && t >= 0x40 && t != 0x7F && t <= 0xFC)) {
      p += 2;
    } else {
      break;
    }
  }
  return std::string_view(start, static_cast<std::size_t>(p - start));
}

// Plain digits that are their number's own text, below 10^15.
bool NumberAt(const char*& p, std::int64_t& out) {
  const char* q = p;
  while (IsDigit(static_cast<unsigned char>(*q))) ++q;
  if (q == p || !EndsTerm(q) || *q == '.') return false;
  std::string digits(p, q);
  if (digits.size() > 15 || !WholeNumberOfText(digits, out) || !IsWholeNumberText(digits)) return false;
  p = q;
  return true;
}

// Reads one routine's body into its program.
class Reading {
 public:
  Reading(TRakuBase& r, Routine& w) : r_(r), w_(w) {}

  bool Body(const char* p) {
    std::vector<Statement> top;
    std::uint32_t assigned = 0;
    for (;;) {
      SkipBlanks(p);
      if (*p == '\r' || *p == '\n') {
        while (*p == '\r' || *p == '\n' || IsBlank(static_cast<unsigned char>(*p))) ++p;
        int line;
        if (!ParseLinePrefix(p, line)) return false;
        continue;
      }
      Statement s;
      bool declared = false;
      if (!ReadStatement(p, s, assigned, true, declared)) return false;
      SkipBlanks(p);
      if (!AtLineEnd(p)) return false;
      if (declared) continue;
      top.push_back(s);
      if (s.kind == Statement::Return) break;
      if (*p == '\0') return false;  // the routine would run on past its text
    }
    w_.topBegin = static_cast<std::int32_t>(w_.statements.size());
    w_.statements.insert(w_.statements.end(), top.begin(), top.end());
    w_.topEnd = static_cast<std::int32_t>(w_.statements.size());
    end_ = p;
    return true;
  }

  const char* End() const { return end_; }

 private:
  static constexpr std::uint32_t kSoreBit = 1u << 31;

  static std::uint32_t Bit(std::int32_t slot) { return slot == kSore ? kSoreBit : 1u << slot; }

  std::int32_t SlotOf(std::string_view name) const {
    for (std::size_t i = 0; i < w_.locals.size(); ++i)
      if (w_.locals[i] == name) return static_cast<std::int32_t>(i);
    return -2;
  }

  bool ReadStatement(const char*& p, Statement& s, std::uint32_t& assigned, bool top, bool& declared) {
    static const std::string& kMoshi = Sj("もし");
    static const std::string& kModoru = Sj("戻る");
    static const std::string& kSoreWord = Sj("それ");
    static const std::string& kWo = Sj("を");
    static const std::string& kNi = Sj("に");
    static const std::string& kHa = Sj("は");
    static const std::string& kLocal = Sj("ローカル変数");
    static const std::string& kNth = Sj("番目の");
    static const std::string& kGetArg = Sj("引数得る");
    if (Take(p, kMoshi)) return top && TakeBlanks(p) && ReadIf(p, s, assigned);
    if (Take(p, kModoru)) {
      const char* q = p;
      SkipBlanks(q);
      if (!AtLineEnd(q) && *q != ';' && *q != ')') return false;
      s.kind = Statement::Return;
      return (assigned & kSoreBit) != 0;
    }
    std::int32_t slot;
    std::string_view name;
    if (Take(p, kSoreWord)) {
      slot = kSore;
    } else {
      name = NameAt(p);
      if (name.empty()) return false;
      slot = SlotOf(name);
    }
    if (Take(p, kWo)) {
      // Nを ローカル変数
      if (!top || slot != -2 || !TakeBlanks(p) || !Take(p, kLocal)) return false;
      if (w_.locals.size() == kMaxLocals) return false;
      if (THashNode* n = r_.Words.FindAny(name, false); n && n->Reserved) return false;
      w_.locals.emplace_back(name);
      declared = true;
      return true;
    }
    if (Take(p, kNi)) {
      // Nに 1番目の 引数得る
      std::int64_t nth;
      if (slot < 0 || !TakeBlanks(p) || !IsDigit(static_cast<unsigned char>(*p))) return false;
      const char* q = p;
      while (IsDigit(static_cast<unsigned char>(*q))) ++q;
      std::string digits(p, q);
      p = q;
      if (!IsWholeNumberText(digits) || !WholeNumberOfText(digits, nth) || nth < 1 ||
          static_cast<std::size_t>(nth) > w_.particles.size())
        return false;
      if (!Take(p, kNth) || !TakeBlanks(p) || !Take(p, kGetArg)) return false;
      s.kind = Statement::TakeArgument;
      s.slot = slot;
      s.expr = static_cast<std::int32_t>(nth - 1);
      assigned |= Bit(slot);
      return true;
    }
    if (Take(p, kHa)) {
      // Nは 値 / それは 値
      if (slot == -2 || !TakeBlanks(p)) return false;
      std::int32_t expr;
      bool group = false;
      if (!ReadValue(p, expr, assigned, 0, group) || group) return false;
      s.kind = Statement::Assign;
      s.slot = slot;
      s.expr = expr;
      assigned |= Bit(slot);
      return true;
    }
    return false;
  }

  // もし A<B ならば (…;…): one comparison, its block on the same line.
  bool ReadIf(const char*& p, Statement& s, std::uint32_t assigned) {
    static const std::string& kNaraba = Sj("ならば");
    if (!ReadOperand(p, s.left, assigned)) return false;
    SkipBlanks(p);
    const char* op = p;
    while (*p == '<' || *p == '>' || *p == '=') ++p;
    std::string_view text(op, static_cast<std::size_t>(p - op));
    if (text == "=")
      s.compare = Compare::Eq;
    else if (text == "<>" || text == "><")
      s.compare = Compare::Ne;
    else if (text == "<")
      s.compare = Compare::Lt;
    else if (text == ">")
      s.compare = Compare::Gt;
    else if (text == ">=" || text == "=>")
      s.compare = Compare::Ge;
    else if (text == "<=" || text == "=<")
      s.compare = Compare::Le;
    else if (text == "==")
      s.compare = Compare::NumEq;
    else
      return false;
    SkipBlanks(p);
    if (!ReadOperand(p, s.right, assigned) || !TakeBlanks(p) || !Take(p, kNaraba)) return false;
    SkipBlanks(p);
    if (*p != '(') return false;
    ++p;
    std::vector<Statement> block;
    std::uint32_t inBlock = assigned;
    for (;;) {
      SkipBlanks(p);
      Statement b;
      bool declared = false;
      if (!ReadStatement(p, b, inBlock, false, declared)) return false;
      block.push_back(b);
      SkipBlanks(p);
      if (*p == ';') {
        ++p;
        continue;
      }
      if (*p != ')') return false;
      ++p;
      break;
    }
    s.kind = Statement::If;
    s.blockBegin = static_cast<std::int32_t>(w_.statements.size());
    w_.statements.insert(w_.statements.end(), block.begin(), block.end());
    s.blockEnd = static_cast<std::int32_t>(w_.statements.size());
    return true;
  }

  bool ReadOperand(const char*& p, Operand& o, std::uint32_t assigned) {
    if (IsDigit(static_cast<unsigned char>(*p))) {
      o.literal = true;
      return NumberAt(p, o.value);
    }
    std::string_view name = NameAt(p);
    if (name.empty() || !EndsTerm(p)) return false;
    o.slot = SlotOf(name);
    return o.slot >= 0 && (assigned & Bit(o.slot)) != 0;
  }

  std::int32_t Add(Expr e) {
    w_.exprs.push_back(e);
    return static_cast<std::int32_t>(w_.exprs.size() - 1);
  }

  static bool IsArithmetic(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '%'; }
  static int Precedence(char c) { return c == '+' || c == '-' ? 1 : 2; }

  // A value: terms joined by + - * / %, * / % first, each level from the
  // left. `group`: the value is one group alone, which the reader types by
  // its contents.
  bool ReadValue(const char*& p, std::int32_t& out, std::uint32_t assigned, int groups, bool& group) {
    std::vector<std::int32_t> terms;
    std::vector<char> ops;
    bool firstIsGroup = false;
    if (!ReadTerm(p, out, assigned, groups, firstIsGroup)) return false;
    terms.push_back(out);
    for (;;) {
      const char* q = p;
      SkipBlanks(q);
      if (!IsArithmetic(*q) || IsOperatorChar(static_cast<unsigned char>(q[1]))) break;
      ops.push_back(*q);
      p = q + 1;
      SkipBlanks(p);
      std::int32_t t;
      bool g;
      if (!ReadTerm(p, t, assigned, groups, g)) return false;
      terms.push_back(t);
    }
    const char* q = p;
    SkipBlanks(q);
    if (IsOperatorChar(static_cast<unsigned char>(*q)) || (*q == '|' && q[1] == '|')) return false;
    group = firstIsGroup && ops.empty();
    // The terms folded as the calculator's levels fold them.
    std::size_t i = 0;
    auto product = [&]() {
      std::int32_t l = terms[i];
      while (i < ops.size() && Precedence(ops[i]) == 2) {
        Expr e;
        e.kind = Expr::Binary;
        e.op = ops[i];
        e.a = l;
        e.b = terms[i + 1];
        l = Add(e);
        ++i;
      }
      return l;
    };
    std::int32_t total = product();
    while (i < ops.size()) {
      char op = ops[i++];
      std::int32_t r = product();
      Expr e;
      e.kind = Expr::Binary;
      e.op = op;
      e.a = total;
      e.b = r;
      total = Add(e);
    }
    out = total;
    return true;
  }

  bool ReadTerm(const char*& p, std::int32_t& out, std::uint32_t assigned, int groups, bool& group) {
    group = false;
    if (IsDigit(static_cast<unsigned char>(*p))) {
      Expr e;
      e.kind = Expr::Literal;
      if (!NumberAt(p, e.literal)) return false;
      out = Add(e);
      return true;
    }
    if (*p == '(') {
      if (groups == kMaxGroups) return false;
      ++p;
      SkipBlanks(p);
      bool inner;
      if (!ReadValue(p, out, assigned, groups + 1, inner)) return false;
      SkipBlanks(p);
      if (*p != ')') return false;
      ++p;
      group = true;
      return true;
    }
    std::string_view name = NameAt(p);
    if (name.empty()) return false;
    if (*p != '(') {
      if (!EndsTerm(p)) return false;
      std::int32_t slot = SlotOf(name);
      if (slot < 0 || (assigned & Bit(slot)) == 0) return false;
      Expr e;
      e.kind = Expr::Local;
      e.a = slot;
      out = Add(e);
      return true;
    }
    // name(…): its arguments, split at the commas outside groups.
    ++p;
    CallSite site;
    site.name = std::string(name);
    SkipBlanks(p);
    if (*p == ')') return false;
    for (;;) {
      SkipBlanks(p);
      const char* start = p;
      std::int32_t arg;
      bool g;
      if (!ReadValue(p, arg, assigned, groups, g)) return false;
      site.args.push_back(arg);
      site.argTexts.push_back(TrimBlankStr(std::string_view(start, static_cast<std::size_t>(p - start))));
      SkipBlanks(p);
      if (*p == ',') {
        ++p;
        continue;
      }
      if (*p != ')') return false;
      ++p;
      break;
    }
    if (site.args.size() > kMaxArguments || !EndsTerm(p)) return false;
    Expr e;
    e.kind = Expr::Call;
    e.a = static_cast<std::int32_t>(w_.sites.size());
    w_.sites.push_back(std::move(site));
    out = Add(e);
    return true;
  }

  TRakuBase& r_;
  Routine& w_;
  const char* end_ = nullptr;
};

// The label's parameter list as these programs take it: every slot marked
// "?" and given a particle.
bool ReadParameters(const std::string& pattern, std::vector<std::string>& particles) {
  particles = PatternParticles(pattern);
  if (particles.empty() || particles.size() > kMaxArguments) return false;
  std::size_t marked = 0;
  for (char c : pattern)
    if (c == '?') ++marked;
  for (const auto& p : particles)
    if (p.empty()) return false;
  return marked == particles.size();
}

void Compile(TRakuBase& r, WholeRoutines& table, const THashNode* label, Routine& w) {
  w = Routine{};
  w.body = label->Body();
  w.pattern = label->Args();
  if (!w.body || !ReadParameters(w.pattern, w.particles)) return;
  Reading reading(r, w);
  try {
    if (!reading.Body(w.body)) return;
  } catch (const std::exception&) {
    return;
  }
  w.source.assign(w.body, static_cast<std::size_t>(reading.End() - w.body));
  w.holder = r.RunningTextAt(w.body);
  for (const auto& name : w.locals) {
    table.localNames.insert(name);
    if (table.calledNames.count(name)) table.namesMeet = true;
  }
  for (const auto& site : w.sites) {
    table.calledNames.insert(site.name);
    if (table.localNames.count(site.name)) table.namesMeet = true;
  }
  w.usable = true;
}

// The program of a label, read again when the label or its text changed.
Routine* ProgramOf(TRakuBase& r, WholeRoutines& table, const THashNode* label) {
  auto found = table.byLabel.find(label);
  if (found != table.byLabel.end()) {
    Routine& w = *found->second;
    if (w.body == label->Body() && w.pattern == label->Args() &&
        (!w.usable || PlannedTextStands(w.body, w.source, w.holder)))
      return w.usable ? &w : nullptr;
    // Read again: the label or its text changed, which a run never does, so
    // the program is not one a run is in.
    Compile(r, table, label, w);
    return w.usable ? &w : nullptr;
  }
  if (table.byLabel.size() >= 10000) {
    if (table.running) return nullptr;  // the programs of the run stay
    table.byLabel.clear();
  }
  auto& w = table.byLabel[label];
  w = std::make_unique<Routine>();
  Compile(r, table, label, *w);
  return w->usable ? w.get() : nullptr;
}

// The commands the statements name must name them still.
bool CommandsStand(TRakuBase& r, WholeRoutines& table) {
  struct Named {
    const char* name;
    const char* pattern;
  };
  static const Named kNamed[4] = {{"ローカル変数", "?を"}, {"引数得る", "?に,?番目の"}, {"もし", ""}, {"戻る", ""}};
  for (int i = 0; i < 4; ++i) {
    const std::string& name = Sj(kNamed[i].name);
    THashNode* n = r.Words.FindRemembered(table.commandLookups[i], name, true);
    if (!n || n->Kind != KindCommand || n->Tag < 0 || n->Tag >= static_cast<int>(r.Commands.size())) return false;
    const CommandDef& def = r.Commands[static_cast<std::size_t>(n->Tag)];
    if (def.name != name || !def.Callable() || n->Args() != def.pattern || def.pattern != Sj(kNamed[i].pattern))
      return false;
  }
  return true;
}

// Digits of a whole number for comparing as texts.
std::string_view DigitsOf(std::int64_t x, char (&buffer)[24]) {
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
}

bool Holds(Compare c, int cmp) {
  switch (c) {
    case Compare::Eq:
    case Compare::NumEq:
      return cmp == 0;
    case Compare::Ne:
      return cmp != 0;
    case Compare::Lt:
      return cmp < 0;
    case Compare::Gt:
      return cmp > 0;
    case Compare::Ge:
      return cmp >= 0;
    default:
      return cmp <= 0;
  }
}

// An argument word that reads as a whole number without running anything:
// plain arithmetic, digits, or a variable that holds one.
bool WholeArgument(TRakuBase& r, const std::string& word, std::int64_t& out) {
  if (const PlainArithmetic* plain = PlainArithmeticOf(word)) {
    PlainArithmetic::Value v;
    if (!r.NestingFits(2 + plain->extraNesting) || !plain->Evaluate(r.Words, v) || !v.isWhole) return false;
    out = v.whole;
    return true;
  }
  const char* p = word.c_str();
  if (IsDigit(static_cast<unsigned char>(*p))) return NumberAt(p, out) && *p == '\0';
  std::string_view name = NameAt(p);
  if (name.empty() || *p != '\0') return false;
  const THashNode* n = r.Words.FindAny(name, false);
  return n && n->Kind == KindVariable && n->WholeNumber(out) && out >= -kExact && out <= kExact;
}

class Runner {
 public:
  Runner(TRakuBase& r, WholeRoutines& table, int maxDepth) : r_(r), table_(table), maxDepth_(maxDepth) {}

  Value Call(Routine& w, const Value* args, std::size_t count) {
    if (w.checkedRun != table_.runs) Check(w);
    if (++depth_ > maxDepth_) throw GiveBack{};
    // Something waiting to interrupt the run (an event, a timer, a request
    // of the control channel, which asks for the running line) would come
    // between two of its statements: the reader runs the call instead.
    if ((++calls_ & 1023) == 0 && (r_.EventsPending || r_.TimerArmed || r_.StopRequested ||
                                   (r_.ControlSocket >= 0 && RequestWaiting(r_.ControlSocket))))
      throw GiveBack{true};
    lastCount_ = count;
    for (std::size_t i = 0; i < count; ++i) last_[i] = args[i];
    Frame f{w, {}, {}};
    Run(f, w.topBegin, w.topEnd);
    --depth_;
    return f.sore;
  }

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
          if (Compared(f, s) && Run(f, s.blockBegin, s.blockEnd)) return true;
          break;
        case Statement::Return:
          return true;
      }
    }
    return false;
  }

  // A comparison compares numbers when its right side is a number (a
  // literal, or a value typed as one), or always for ==; else the texts.
  bool Compared(const Frame& f, const Statement& s) {
    Value l = s.left.literal ? Value{s.left.value, 'e'} : f.locals[s.left.slot];
    Value rv = s.right.literal ? Value{s.right.value, 'e'} : f.locals[s.right.slot];
    int cmp;
    if (rv.type == 'e' || s.compare == Compare::NumEq) {
      cmp = l.number < rv.number ? -1 : (l.number > rv.number ? 1 : 0);
    } else {
      char lb[24], rb[24];
      int c = DigitsOf(l.number, lb).compare(DigitsOf(rv.number, rb));
      cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return Holds(s.compare, cmp);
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
        for (std::size_t i = 0; i < n; ++i) {
          args[i] = Evaluate(f, site.args[i], false);
          if (args[i].number < -kExact || args[i].number > kExact) throw GiveBack{};
        }
        Value v = Call(*site.callee, args, n);
        if (!whole) v.type = 'e';
        return v;
      }
      case Expr::Binary: {
        std::int64_t l = Evaluate(f, e.a, false).number;
        std::int64_t rv = Evaluate(f, e.b, false).number;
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
  if (!PlanCacheEnabled() || StepBudget != 0 || LineStop || DebugMode || HandlerRunning || TimerArmed ||
      EventsPending || StopRequested || !label->Body())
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
                            static_cast<int>((kMaxFrames - std::min(kMaxFrames, RunStack.Count())) / 4));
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
  value = IntText(result.number);
  letter = result.type;
  return true;
}

}  // namespace raku
