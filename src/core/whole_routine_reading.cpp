// Reading a label's body into the program of a routine of whole numbers:
// each line one statement of the few forms programs cover, read as the
// reader reads it; anything else leaves the routine to the reader.
//
//   Nを ローカル変数                 a local (ここから … ここまで scopes them)
//   Nに 1番目の 引数得る             an argument (引数得る(N,1) too)
//   Nは 値 / それは 値               + - * / % of locals, literals, groups, calls
//   もし A<B ならば (…) 違えば (…)   one comparison of two values; blocks on one
//                                    line or several, statements in them too
//   Iを 1から Nまで 繰り返す(…)      a local counted between a literal or a local
//   戻る                             once それ is set on every way to it
#include "core/whole_routine_reading.h"

#include <cstring>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/chars.h"
#include "core/line_prefix.h"
#include "core/plan_cache.h"
#include "core/raku.h"

namespace raku {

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

}  // namespace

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

namespace {

// Plain digits that are their number's own text, below 10^15, whatever
// follows them.
bool DigitsAt(const char*& p, std::int64_t& out) {
  const char* q = p;
  while (IsDigit(static_cast<unsigned char>(*q))) ++q;
  std::string digits(p, q);
  if (digits.empty() || digits.size() > 15 || !IsWholeNumberText(digits) || !WholeNumberOfText(digits, out))
    return false;
  p = q;
  return true;
}

}  // namespace

bool NumberAt(const char*& p, std::int64_t& out) {
  const char* q = p;
  if (!DigitsAt(q, out) || !EndsTerm(q)) return false;
  p = q;
  return true;
}

namespace {

// Reads one routine's body into its program.
class Reading {
 public:
  Reading(TRakuBase& r, Routine& w) : r_(r), w_(w) {}

  // The statements up to the 戻る that ends the body (or a もし whose every
  // block returns), one per line.
  bool Body(const char* p) {
    static const std::string& kKokokara = Sj("ここから");
    static const std::string& kKokomade = Sj("ここまで");
    std::vector<Statement> top;
    std::uint32_t assigned = 0;
    int scopes = 0;
    for (;;) {
      SkipBlanks(p);
      if (*p == '\r' || *p == '\n') {
        if (!PassLineBreak(p)) return false;
        continue;
      }
      // ここから … ここまで: a scope for the locals declared in it, which
      // are gone after it.
      if (TakeWord(p, kKokokara)) {
        ++scopes;
      } else if (TakeWord(p, kKokomade)) {
        if (scopes == 0) return false;
        for (std::size_t i = 0; i < w_.locals.size(); ++i) {
          if (scopeOf_[i] != scopes) continue;
          w_.locals[i].clear();  // no name finds it any more
          assigned &= ~Bit(static_cast<std::int32_t>(i));
          scopeOf_[i] = -1;
        }
        --scopes;
      } else {
        Statement s;
        bool declared = false, returns = false;
        if (!ReadStatement(p, s, assigned, true, declared, returns, scopes)) return false;
        if (!declared) top.push_back(s);
        if (returns) break;
      }
      SkipBlanks(p);
      if (*p != '\r' && *p != '\n') return false;  // the routine would run on past its text
    }
    SkipBlanks(p);
    // A ここから without its ここまで here is matched further on in the text,
    // or reported: the reader's.
    if (!AtLineEnd(p) || scopes != 0) return false;
    w_.topBegin = static_cast<std::int32_t>(w_.statements.size());
    w_.statements.insert(w_.statements.end(), top.begin(), top.end());
    w_.topEnd = static_cast<std::int32_t>(w_.statements.size());
    end_ = p;
    return true;
  }

  const char* End() const { return end_; }

 private:
  static constexpr std::uint32_t kSoreBit = 1u << 31;
  static constexpr std::uint32_t kEverything = ~0u;

  static std::uint32_t Bit(std::int32_t slot) { return slot == kSore ? kSoreBit : 1u << slot; }

  // The slot of a declared local; kNoLocal for any other name.
  static constexpr std::int32_t kNoLocal = -2;  // kSore is -1
  std::int32_t SlotOf(std::string_view name) const {
    for (std::size_t i = 0; i < w_.locals.size(); ++i)
      if (!name.empty() && w_.locals[i] == name) return static_cast<std::int32_t>(i);
    return kNoLocal;
  }

  // A word the reader reads whole: it ends where a word ends.
  static bool TakeWord(const char*& p, const std::string& word) {
    const char* q = p;
    if (!Take(q, word)) return false;
    SkipBlanks(q);
    if (!AtLineEnd(q) && *q != ';' && *q != ')') return false;
    p += word.size();
    return true;
  }

  // A line break and the next line's prefix, as the reader passes them.
  static bool PassLineBreak(const char*& p) {
    while (*p == '\r' || *p == '\n' || IsBlank(static_cast<unsigned char>(*p))) ++p;
    int line;
    return ParseLinePrefix(p, line);
  }

  // Blanks and whole lines of them.
  static bool PassBlankLines(const char*& p) {
    for (;;) {
      SkipBlanks(p);
      if (*p != '\r' && *p != '\n') return true;
      if (!PassLineBreak(p)) return false;
    }
  }

  // `returns`: the statement returns on every way through it.
  bool ReadStatement(const char*& p, Statement& s, std::uint32_t& assigned, bool top, bool& declared, bool& returns,
                     int scopes) {
    static const std::string& kMoshi = Sj("もし");
    static const std::string& kModoru = Sj("戻る");
    static const std::string& kSoreWord = Sj("それ");
    static const std::string& kWo = Sj("を");
    static const std::string& kNi = Sj("に");
    static const std::string& kHa = Sj("は");
    static const std::string& kLocal = Sj("ローカル変数");
    static const std::string& kNth = Sj("番目の");
    static const std::string& kGetArg = Sj("引数得る");
    const char* start = p;
    if (Take(p, kMoshi)) return TakeBlanks(p) && ReadIf(p, s, assigned, returns);
    if (TakeWord(p, kModoru)) {
      s.kind = Statement::Return;
      returns = true;
      return (assigned & kSoreBit) != 0;
    }
    if (Take(p, kGetArg)) {
      // 引数得る(N,1)
      if (*p != '(') return false;
      ++p;
      std::string_view name = NameAt(p);
      if (*p != ',') return false;
      ++p;
      return ReadArgumentIndex(p, s, assigned, SlotOf(name)) && *p++ == ')';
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
      if (!TakeBlanks(p)) return false;
      // Nを 1から Mまで 繰り返す(…)
      if (!TakeWord(p, kLocal)) return ReadFor(p, s, assigned, slot, start);
      // Nを ローカル変数
      if (!top || slot != kNoLocal) return false;
      if (w_.locals.size() == kMaxLocals) return false;
      if (THashNode* n = r_.Words.FindAny(name, false); n && n->Reserved) return false;
      w_.locals.emplace_back(name);
      scopeOf_.push_back(scopes);
      declared = true;
      return true;
    }
    if (Take(p, kNi)) {
      // Nに 1番目の 引数得る
      if (!TakeBlanks(p) || !ReadArgumentIndex(p, s, assigned, slot)) return false;
      return Take(p, kNth) && TakeBlanks(p) && TakeWord(p, kGetArg);
    }
    if (Take(p, kHa)) {
      // Nは 値 / それは 値
      if (slot == kNoLocal || !TakeBlanks(p)) return false;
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

  // The argument's number (1-based, as written) into a TakeArgument of `slot`.
  bool ReadArgumentIndex(const char*& p, Statement& s, std::uint32_t& assigned, std::int32_t slot) {
    std::int64_t nth;
    if (slot < 0 || !DigitsAt(p, nth) || nth < 1 || static_cast<std::size_t>(nth) > w_.particles.size()) return false;
    s.kind = Statement::TakeArgument;
    s.slot = slot;
    s.expr = static_cast<std::int32_t>(nth - 1);
    assigned |= Bit(slot);
    return true;
  }

  // Nを 1から Mまで 繰り返す(…): N a local, the counts a local or a
  // literal each; the block on the same line or over several.
  bool ReadFor(const char*& p, Statement& s, std::uint32_t assigned, std::int32_t slot, const char* start) {
    static const std::string& kKara = Sj("から");
    static const std::string& kMade = Sj("まで");
    static const std::string& kRepeat = Sj("繰り返す");
    if (slot < 0 || !ReadCount(p, s.left, assigned, kKara) || !TakeBlanks(p) ||
        !ReadCount(p, s.right, assigned, kMade) || !TakeBlanks(p) || !Take(p, kRepeat))
      return false;
    SkipBlanks(p);
    // The block sees the counter set; after the loop it may not have run.
    std::uint32_t inBody = assigned | Bit(slot);
    bool bodyReturns = false;
    if (!ReadBlock(p, inBody, bodyReturns, s.blockBegin, s.blockEnd)) return false;
    s.kind = Statement::For;
    s.slot = slot;
    // A pass of the reader takes at most a step per byte of the statement.
    s.passSteps = static_cast<std::uint32_t>(p - start) + 8;
    return true;
  }

  // A count of 繰り返す and its particle: a literal or a local.
  bool ReadCount(const char*& p, std::int32_t& out, std::uint32_t assigned, const std::string& particle) {
    Expr e;
    if (IsDigit(static_cast<unsigned char>(*p))) {
      if (!DigitsAt(p, e.literal)) return false;
      e.kind = Expr::Literal;
    } else {
      std::int32_t slot = SlotOf(NameAt(p));
      if (slot < 0 || (assigned & Bit(slot)) == 0) return false;
      e.kind = Expr::Local;
      e.a = slot;
    }
    if (!Take(p, particle)) return false;
    out = Add(e);
    return true;
  }

  // もし A<B ならば (…) 違えば (…): one comparison of two values, a block in
  // parentheses (its statements on one line or several), and perhaps an
  // else block.
  bool ReadIf(const char*& p, Statement& s, std::uint32_t& assigned, bool& returns) {
    static const std::string& kNaraba = Sj("ならば");
    static const std::string& kChigaeba = Sj("違えば");
    bool group;
    if (!ReadValue(p, s.left, assigned, 0, group, true)) return false;
    SkipBlanks(p);
    const char* op = p;
    while (*p == '<' || *p == '>' || *p == '=') ++p;
    s.compare = OpOf(std::string_view(op, static_cast<std::size_t>(p - op)));
    if (!IsComparisonOp(s.compare) || s.compare == CalcOp::TextEq) return false;
    SkipBlanks(p);
    // A group alone on the right is typed by its contents: left to the reader.
    if (!ReadValue(p, s.right, assigned, 0, group, true) || group) return false;
    if (!TakeBlanks(p) || !Take(p, kNaraba)) return false;
    SkipBlanks(p);
    std::uint32_t inThen = assigned;
    bool thenReturns = false;
    if (!ReadBlock(p, inThen, thenReturns, s.blockBegin, s.blockEnd)) return false;
    s.kind = Statement::If;
    // An else block may follow, after blanks and line breaks.
    const char* q = p;
    if (!PassBlankLines(q)) return false;
    if (!Take(q, kChigaeba)) return true;  // the block may not run: nothing it sets counts after it
    p = q;
    if (!PassBlankLines(p)) return false;
    std::uint32_t inElse = assigned;
    bool elseReturns = false;
    if (!ReadBlock(p, inElse, elseReturns, s.elseBegin, s.elseEnd)) return false;
    s.hasElse = true;
    returns = thenReturns && elseReturns;
    // What both ways set is set after the statement (a way that returns
    // never comes there).
    assigned = (thenReturns ? kEverything : inThen) & (elseReturns ? kEverything : inElse);
    return true;
  }

  // "(" statements ")", separated by ";" or line breaks.
  bool ReadBlock(const char*& p, std::uint32_t& assigned, bool& returns, std::int32_t& begin, std::int32_t& end) {
    if (*p != '(' || blocks_ == kMaxBlocks) return false;
    ++p;
    struct Nested {
      int& depth;
      explicit Nested(int& d) : depth(++d) {}
      ~Nested() { --depth; }
    } nested(blocks_);
    std::vector<Statement> block;
    for (;;) {
      SkipBlanks(p);
      if (*p == '\r' || *p == '\n') {
        if (!PassLineBreak(p)) return false;
        continue;
      }
      if (*p == ')') {
        ++p;
        break;
      }
      Statement b;
      bool declared = false, blockReturns = false;
      if (!ReadStatement(p, b, assigned, false, declared, blockReturns, 0)) return false;
      block.push_back(b);
      returns = returns || blockReturns;
      SkipBlanks(p);
      if (*p == ';') {
        ++p;
      } else if (*p != ')' && *p != '\r' && *p != '\n') {
        return false;
      }
    }
    begin = static_cast<std::int32_t>(w_.statements.size());
    w_.statements.insert(w_.statements.end(), block.begin(), block.end());
    end = static_cast<std::int32_t>(w_.statements.size());
    return true;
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
  // `comparison`: the value is a side of a comparison, which may follow it.
  bool ReadValue(const char*& p, std::int32_t& out, std::uint32_t assigned, int groups, bool& group,
                 bool comparison = false) {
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
    const bool compares = comparison && (*q == '<' || *q == '>' || *q == '=');
    if (!compares && (IsOperatorChar(static_cast<unsigned char>(*q)) || (*q == '|' && q[1] == '|'))) return false;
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
  // Per local: the depth of ここから it was declared at; -1 once its scope ended.
  std::vector<int> scopeOf_;
  int blocks_ = 0;  // blocks open where the reading stands
};

// The label's parameter list as these programs take it: every slot marked
// "?".
bool ReadParameters(const std::string& pattern, std::vector<std::string>& particles) {
  particles = PatternParticles(pattern);
  if (particles.empty() || particles.size() > kMaxArguments) return false;
  std::size_t marked = 0;
  for (char c : pattern)
    if (c == '?') ++marked;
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

}  // namespace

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

}  // namespace whole

}  // namespace raku
