// The calculator: one recursive-descent parser over the expression text.
// Levels from loosest to tightest: && ||; comparisons; + - &; * / % ^.
#include "core/calc.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/chars.h"
#include "core/line_prefix.h"
#include "core/plain_arithmetic.h"
#include "core/plan_cache.h"
#include "core/raku.h"

namespace raku {

namespace {

using Op = CalcOp;

bool IsPairChar(char c) { return c == '&' || c == '<' || c == '=' || c == '>' || c == '|'; }

}  // namespace

Op OpOf(std::string_view t) {
  static const std::pair<std::string_view, Op> kOps[] = {
      {"*", Op::Mul}, {"/", Op::Div},     {"%", Op::Mod},    {"^", Op::Pow},  {"+", Op::Add},
      {"-", Op::Sub}, {"&", Op::Join},    {"=", Op::Eq},     {"<>", Op::Ne},  {"><", Op::Ne},
      {"<", Op::Lt},  {">", Op::Gt},      {">=", Op::Ge},    {"=>", Op::Ge},  {"<=", Op::Le},
      {"=<", Op::Le}, {"=&", Op::TextEq}, {"==", Op::NumEq}, {"&&", Op::And}, {"||", Op::Or}};
  for (const auto& [text, op] : kOps)
    if (t == text) return op;
  return Op::None;
}

bool IsComparisonOp(Op op) { return op >= Op::Eq && op <= Op::NumEq; }

bool ComparisonHolds(Op op, int cmp) {
  switch (op) {
    case Op::Eq:
    case Op::TextEq:
    case Op::NumEq:
      return cmp == 0;
    case Op::Ne:
      return cmp != 0;
    case Op::Lt:
      return cmp < 0;
    case Op::Gt:
      return cmp > 0;
    case Op::Ge:
      return cmp >= 0;
    default:
      return cmp <= 0;
  }
}

namespace {

struct ExpressionPlan;

// What the calculator found at one place of an expression text, kept when
// it depends on the text alone: an operator, a number literal, a group, or a
// word (whose meaning is looked up again at every use).
struct PlannedToken {
  enum Shape : std::uint8_t { Operator, Number, Word, Group };
  Shape shape = Operator;
  Op op = Op::None;        // an operator's code
  std::uint32_t end = 0;   // offset just after the token
  std::string text;        // the operator, the literal or the word
  long double number = 0;  // what a number literal reads as
  std::shared_ptr<ExpressionPlan> group;
  THashRaku::Remembered lookup;  // a word's meaning, while it holds
};

// An expression text with the tokens read from it so far, by offset. Plans
// are found by the text itself, so a plan can never be served for another
// text, and they hold nothing about what names mean.
struct ExpressionPlan {
  std::string text;
  std::vector<std::int32_t> tokenAt;  // offset -> index into tokens, -1: not planned
  std::vector<PlannedToken> tokens;

  // As the rest of a group "(" + first term + text + ")": whether reading the
  // group would end exactly at its closing parenthesis (-1: not known yet).
  std::int8_t closesGroup = -1;

  // The whole text as plain arithmetic ("I*7919%20000"), read once; null
  // when it is anything else.
  bool plainRead = false;
  std::unique_ptr<PlainArithmetic> plain;

  explicit ExpressionPlan(std::string t) : text(std::move(t)), tokenAt(text.size() + 1, -1) {}
  PlannedToken* At(std::size_t offset) {
    std::int32_t i = tokenAt[offset];
    return i < 0 ? nullptr : &tokens[static_cast<std::size_t>(i)];
  }
  void Keep(std::size_t offset, PlannedToken token) {
    tokenAt[offset] = static_cast<std::int32_t>(tokens.size());
    tokens.push_back(std::move(token));
  }
};

// The plans of the expressions calculated so far. Texts made while running
// (らくぽする, {…} in literals) can add plans without end: past a limit of
// plans, or of the bytes their texts take (a plan keeps an index entry of
// four bytes per byte of its text), the table starts again.
// The table holds each plan; a plan in use is held by its user as well,
// through PlanFor.
const std::shared_ptr<ExpressionPlan>& KeptPlanFor(std::string_view text) {
  static thread_local std::unordered_map<std::string_view, std::shared_ptr<ExpressionPlan>> plans;
  static thread_local std::size_t textBytes = 0;
  constexpr std::size_t kMaxPlans = 20000, kMaxTextBytes = std::size_t{8} << 20;
  if (auto it = plans.find(text); it != plans.end()) return it->second;
  if (plans.size() >= kMaxPlans || textBytes + text.size() > kMaxTextBytes) {
    plans.clear();
    textBytes = 0;
  }
  textBytes += text.size();
  auto plan = std::make_shared<ExpressionPlan>(std::string(text));
  std::string_view key(plan->text);
  return plans.emplace(key, std::move(plan)).first->second;
}

std::shared_ptr<ExpressionPlan> PlanFor(std::string_view text) { return KeptPlanFor(text); }

// The whole text of `plan` as plain arithmetic, read once; null when it is
// anything else.
const PlainArithmetic* PlainOf(ExpressionPlan& plan) {
  if (!plan.plainRead) {
    plan.plainRead = true;
    auto plain = std::make_unique<PlainArithmetic>();
    const char* p = plan.text.c_str();
    if (plain->Compile(p) && *p == '\0') plan.plain = std::move(plain);
  }
  return plan.plain.get();
}

// A word read as a term that is a variable or nothing at all is read without
// the term reader; anything else (a call, a member, an element) is not.
bool IsPlainWord(std::string_view word, const char* after) {
  static const std::string& kNo = Sj("の");
  if (word.empty() || *after == '(' || *after == '#') return false;
  return !(EndsWithChar(word, kNo) && word.size() > kNo.size());
}

class Calculator {
 public:
  Calculator(TRakuBase& r, const char* text) : r_(r), p_(text) {}
  Calculator(TRakuBase& r, ExpressionPlan* plan) : r_(r), p_(plan->text.c_str()), plan_(plan) {}

  TStrNum Parse() {
    Next();
    TStrNum v = Level1();
    if (tok_.Kind == 3) Fail(Msg::CalcBadResult);
    return v;
  }

 private:
  // The current token's operator; Op::None for anything but an operator.
  Op CurrentOp() const { return tok_.Kind == 3 ? op_ : Op::None; }

  // Uses what the plan keeps about the token at p_; false when it keeps nothing.
  bool NextFromPlan() {
    std::size_t offset = static_cast<std::size_t>(p_ - plan_->text.c_str());
    PlannedToken* t = plan_->At(offset);
    if (!t) return false;
    // A group's calculation may read this same text again (a call inside
    // it) and add tokens, which moves them: nothing of t is used after it.
    const std::uint32_t end = t->end;
    switch (t->shape) {
      case PlannedToken::Operator:
        tok_.Str = t->text;
        tok_.Kind = 3;
        op_ = t->op;
        break;
      case PlannedToken::Number:
        tok_.Str = t->text;
        tok_.Kind = 1;
        tok_.Num = t->number;
        tok_.NumKnown = true;
        break;
      case PlannedToken::Group: {
        std::shared_ptr<ExpressionPlan> group = t->group;
        tok_.Str = Evaluate(r_, group->text, group.get());
        tok_.Kind = r_.ValueType == "s" ? 0 : 1;
        break;
      }
      case PlannedToken::Word: {
        THashNode* n = r_.Words.FindRemembered(t->lookup, t->text, false);
        if (n && n->Kind != KindVariable) return false;  // the term reader runs it
        if (n) {
          const char letter = TypeLetterCharOf(n->Info);
          tok_.Kind = letter == 'e' ? 1 : 0;
          if (tok_.Kind == 1 && n->HoldsUnwrittenWholeNumber()) {
            // Its digits are what NumberText writes: written only if read.
            tok_.StrPending = true;
          } else {
            tok_.Str = n->Value();
          }
          tok_.Num = n->NumberValue();
          tok_.NumKnown = true;
          if (letter)
            SetTypeLetter(r_.ValueType, letter);
          else
            r_.ValueType.clear();
        } else {
          if (r_.MistakeWarnings()) r_.Caution(Text(Msg::UnknownWordAsValue, {t->text}));
          tok_.Str = t->text;
          tok_.Kind = 0;
          SetTypeLetter(r_.ValueType, 's');
        }
        break;
      }
    }
    p_ = plan_->text.c_str() + end;
    return true;
  }

  // Keeps the token from start to p_ (or to `end`) in the plan.
  void Keep(const char* start, PlannedToken::Shape shape, std::string text,
            std::shared_ptr<ExpressionPlan> group = nullptr, const char* end = nullptr) {
    if (!plan_) return;
    PlannedToken t;
    t.shape = shape;
    t.end = static_cast<std::uint32_t>((end ? end : p_) - plan_->text.c_str());
    if (shape == PlannedToken::Operator) t.op = OpOf(text);
    if (shape == PlannedToken::Number) t.number = ToNumber(text);
    t.text = std::move(text);
    t.group = std::move(group);
    plan_->Keep(static_cast<std::size_t>(start - plan_->text.c_str()), std::move(t));
  }

  void Next() {
    while (IsSeparator(static_cast<unsigned char>(*p_))) ++p_;
    std::uint8_t prev = tok_.Kind;
    tok_.NumKnown = false;
    tok_.StrPending = false;
    if (plan_ && NextFromPlan()) return;
    const char* start = p_;
    char c = *p_;
    if (c == '\0' || c == ')') {
      tok_ = TStrNum{};
      tok_.Kind = 2;
      return;
    }
    if (c == '(') {
      std::string inner = r_.ReadParenthesised(p_);
      if (plan_) {
        auto group = PlanFor(inner);
        Keep(start, PlannedToken::Group, std::string(), group);
        tok_.Str = Evaluate(r_, group->text, group.get());
      } else {
        tok_.Str = Evaluate(r_, inner, nullptr);
      }
      tok_.Kind = r_.ValueType == "s" ? 0 : 1;
      return;
    }
    if (IsOperatorChar(static_cast<unsigned char>(c))) {
      std::string op(1, c);
      ++p_;
      if (IsPairChar(c) && IsPairChar(*p_)) op.push_back(*p_++);
      if ((prev == 2 || prev == 3) && op == "-") {
        std::string t = r_.ReadTerm(p_);
        tok_.Str = (!t.empty() && t[0] == '-') ? t.substr(1) : "-" + t;
        tok_.Kind = 1;
        return;
      }
      if ((prev == 2 || prev == 3) && op == "+" && (*p_ == '$' || IsDigit(static_cast<unsigned char>(*p_)))) {
        tok_.Str = r_.ReadTerm(p_);
        tok_.Kind = 1;
        return;
      }
      Keep(start, PlannedToken::Operator, op);
      op_ = OpOf(op);
      tok_.Str = std::move(op);
      tok_.Kind = 3;
      return;
    }
    if (plan_) {
      if (c == '$' || IsDigit(static_cast<unsigned char>(c))) {
        std::string t = r_.ReadTerm(p_);
        Keep(start, PlannedToken::Number, t);
        tok_.Str = std::move(t);
        tok_.Kind = 1;
        return;
      }
      if (!IsLiteralStart(p_) && c != '-') {
        const char* q = p_;
        std::string_view word = WordAt(q);
        if (IsPlainWord(word, q)) {
          Keep(start, PlannedToken::Word, std::string(word), nullptr, q);
          if (NextFromPlan()) return;
        }
      }
    }
    const char* before = p_;
    std::string t = r_.ReadTerm(p_);
    if (p_ == before) {
      // A character that starts no term ends the expression.
      tok_ = TStrNum{};
      tok_.Kind = 2;
      return;
    }
    tok_.Str = std::move(t);
    tok_.Kind = r_.ValueType == "e" ? 1 : 0;
  }

  TStrNum Operand() {
    if (tok_.Kind == 3) Fail(Msg::OperatorPosition, {tok_.Str});
    if (tok_.Kind == 2) Fail(Msg::CalcBadResult);
    TStrNum v;
    // Every token sets its text anew (or marks it pending), so it moves.
    v.Str = std::move(tok_.Str);
    v.StrPending = tok_.StrPending;
    v.Kind = tok_.Kind;
    v.Num = tok_.NumKnown ? tok_.Num : ToNumber(v.Str);
    Next();
    return v;
  }

  static void SetNumber(TStrNum& v, long double x) {
    v.Num = x;
    v.Kind = 1;
    v.StrPending = true;
  }

  static const std::string& StrOf(TStrNum& v) {
    if (v.StrPending) {
      v.Str = NumberText(v.Num);
      v.StrPending = false;
    }
    return v.Str;
  }

  TStrNum Level4() {
    TStrNum l = Operand();
    for (Op op = CurrentOp(); op == Op::Mul || op == Op::Div || op == Op::Mod || op == Op::Pow; op = CurrentOp()) {
      Next();
      TStrNum rv = Operand();
      long double x;
      if (op == Op::Mul) {
        x = l.Num * rv.Num;
      } else if (op == Op::Div) {
        x = rv.Num == 0 ? 0 : l.Num / rv.Num;
      } else if (op == Op::Mod) {
        if (rv.Num == 0) {
          x = 0;
        } else {
          std::int64_t a = TruncInt(l.Num), b = TruncInt(rv.Num);
          if (b == 0) Fail(Msg::CalcDivision);
          x = (b == -1) ? 0 : static_cast<long double>(a % b);
        }
      } else {
        if (rv.Num == 0)
          x = 1;
        else if (l.Num == 0 && rv.Num > 0)
          x = 0;
        else if (l.Num < 0 && std::truncl(rv.Num) != rv.Num)
          Fail(Msg::CalcPower);
        else
          x = std::pow(l.Num, rv.Num);
      }
      SetNumber(l, x);
    }
    return l;
  }

  TStrNum Level3() {
    TStrNum l = Level4();
    for (Op op = CurrentOp(); op == Op::Add || op == Op::Sub || op == Op::Join; op = CurrentOp()) {
      Next();
      TStrNum rv = Level4();
      if (op == Op::Join) {
        StrOf(l);
        l.Str += StrOf(rv);
        l.Kind = 0;
        l.Num = ToNumber(l.Str);
      } else {
        SetNumber(l, op == Op::Add ? l.Num + rv.Num : l.Num - rv.Num);
      }
    }
    return l;
  }

  // Whether comparison `op` compares two operands as numbers: when the right
  // one is a number (always for ==, never for =&); else as texts.
  static bool ComparesNumbers(Op op, const TStrNum& rv) {
    return (rv.Kind == 1 || op == Op::NumEq) && op != Op::TextEq;
  }
  // Whether comparison `op` holds between two operands; texts compare byte
  // by byte.
  static bool Compared(Op op, TStrNum& l, TStrNum& rv) {
    int cmp;
    if (ComparesNumbers(op, rv)) {
      cmp = l.Num < rv.Num ? -1 : (l.Num > rv.Num ? 1 : 0);
    } else {
      int c = StrOf(l).compare(StrOf(rv));  // std::string compares bytes as unsigned
      cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return ComparisonHolds(op, cmp);
  }

  TStrNum Level2() {
    TStrNum l = Level3();
    for (Op op = CurrentOp(); IsComparisonOp(op); op = CurrentOp()) {
      Next();
      TStrNum rv = Level3();
      SetNumber(l, Compared(op, l, rv) ? 1 : 0);
    }
    return l;
  }

  TStrNum Level1() {
    TStrNum l = Level2();
    for (Op op = CurrentOp(); op == Op::And || op == Op::Or; op = CurrentOp()) {
      Next();
      TStrNum rv = Level2();
      bool result = op == Op::And ? (l.Num > 0 && rv.Num > 0) : (l.Num > 0 || rv.Num > 0);
      SetNumber(l, result ? 1 : 0);
    }
    return l;
  }

 public:
  // The value of "(" + first + rest + ")", where `first` is the first term
  // already read (a number as its text, or a text between backquotes): the
  // same steps, errors and nesting, without writing the whole text (and so
  // with one plan for `rest` whatever the first term's value).
  static std::string CalculateAfterTerm(TRakuBase& r, const std::string& value, bool number, const char* rest) {
    auto wholeText = [&]() { return (number ? value : TRakuBase::Quote(value)) + rest; };
    std::shared_ptr<ExpressionPlan> plan = PlanFor(rest);
    if (plan->closesGroup < 0) {
      // The whole text is read as one group first; a parenthesis of the rest
      // that closes it early or leaves it open changes what is read.
      std::string group = "(" + plan->text + ")";
      const char* q = group.c_str();
      try {
        r.ReadParenthesised(q);
        plan->closesGroup = *q == '\0' ? 1 : 0;
      } catch (const std::exception&) {
        plan->closesGroup = 0;
      }
    }
    if (!plan->closesGroup) return Calculate(r, "(" + wholeText() + ")");
    NestGuard level(r, NestGuard::Calculation);
    TStrNum result;
    // A whole number below 10^15 reads back as itself: its text needs no
    // second reading.
    bool whole = false;
    try {
      NestGuard inner(r, NestGuard::Calculation);
      try {
        Calculator c(r, plan.get());
        c.tok_.Str = value;
        c.tok_.Kind = number ? 1 : 0;
        TStrNum v = c.Level1();
        if (c.tok_.Kind == 3) Fail(Msg::CalcBadResult);
        if (v.Kind == 1) {
          SetTypeLetter(r.ValueType, 'e');
          result.Str = NumberText(v.Num);
          whole = IsExactWhole(v.Num);
        } else {
          SetTypeLetter(r.ValueType, 's');
          result.Str = StrOf(v);
        }
      } catch (const EPlain& e) {
        throw EPlain(RawText(Msg::CalcError) + e.message + WithoutLinePrefixes(wholeText()));
      } catch (const ERaku& e) {
        throw EPlain(RawText(Msg::CalcError) + e.message + WithoutLinePrefixes(wholeText()));
      }
      // The group's value read again as an operand, as the outer level does.
      if (r.ValueType == "s") return result.Str;
      SetTypeLetter(r.ValueType, 'e');
      if (whole) return result.Str;
      return NumberText(ToNumber(result.Str));
    } catch (const EPlain& e) {
      throw EPlain(RawText(Msg::CalcError) + e.message + "(" + WithoutLinePrefixes(wholeText()) + ")");
    } catch (const ERaku& e) {
      throw EPlain(RawText(Msg::CalcError) + e.message + "(" + WithoutLinePrefixes(wholeText()) + ")");
    }
  }

  // Evaluates `text`; failures come back as one EPlain wrapped with the
  // expression (once per nesting level).
  static std::string Calculate(TRakuBase& r, const std::string& text) {
    if (!PlanCacheEnabled()) return Evaluate(r, text, nullptr);
    std::shared_ptr<ExpressionPlan> plan = PlanFor(text);
    return Evaluate(r, plan->text, plan.get());
  }

 private:
  // Calculates `text`, reading it through `plan` (the plan's own copy of
  // the text) when there is one.
  static std::string Evaluate(TRakuBase& r, const std::string& text, ExpressionPlan* plan) {
    PlainArithmetic::Value value;
    if (plan && PlainValue(r, *plan, value)) return value.GroupText();
    TStrNum v = EvaluateOperand(r, text, plan);
    if (v.Kind == 1) return NumberText(v.Num);
    return std::move(v.Str);
  }

 public:
  // Whether `text` holds as a condition: a number not 0 once read back from
  // its text, or a text that is not empty.
  static bool Holds(TRakuBase& r, const std::string& text) {
    std::shared_ptr<ExpressionPlan> plan = PlanCacheEnabled() ? PlanFor(text) : nullptr;
    return plan ? Holds(r, *plan) : Holds(r, text, nullptr);
  }

  // The same through the plan of the text.
  static bool Holds(TRakuBase& r, ExpressionPlan& plan) {
    int known;
    {
      NestGuard level(r, NestGuard::Calculation);
      known = PlainComparison(r, plan);
    }
    if (known >= 0) return known == 1;
    return Holds(r, plan.text, &plan);
  }

 private:
  static bool Holds(TRakuBase& r, const std::string& text, ExpressionPlan* plan) {
    TStrNum v = EvaluateOperand(r, text, plan);
    if (v.Kind != 1) return !v.Str.empty();
    // A whole number below 10^15 is its own text; anything else is rounded
    // to its text first, as a stored value would be.
    if (IsExactWhole(v.Num)) return v.Num != 0;
    return TruncInt(ToNumber(NumberText(v.Num))) != 0;
  }

  // The value of a text of plain arithmetic, as the levels would compute it,
  // within the one level of nesting they would take; false when the text is
  // anything else or a term is no plain value now.
  static bool PlainValue(TRakuBase& r, ExpressionPlan& plan, PlainArithmetic::Value& value) {
    const PlainArithmetic* plain = PlainOf(plan);
    if (!plain || !r.NestingFits(1 + plain->extraNesting) || !plain->Evaluate(r.Words, value)) return false;
    SetTypeLetter(r.ValueType, 'e');
    return true;
  }

  // One term of a plain comparison as Operand() would give it, but for its
  // text, which only a comparison of texts reads (PlainTermText); false when
  // the term reader would have to read it.
  struct PlainOperand {
    TStrNum value;
    const PlannedToken* token = nullptr;
    const THashNode* variable = nullptr;
  };
  static bool PlainTerm(TRakuBase& r, PlannedToken& t, PlainOperand& o) {
    o.token = &t;
    if (t.shape == PlannedToken::Number) {
      o.value.Kind = 1;
      o.value.Num = t.number;
      return true;
    }
    if (t.shape != PlannedToken::Word) return false;
    THashNode* n = r.Words.FindRemembered(t.lookup, t.text, false);
    if (!n || n->Kind != KindVariable) return false;
    o.variable = n;
    o.value.Kind = TypeLetterCharOf(n->Info) == 'e' ? 1 : 0;
    o.value.Num = n->NumberValue();
    return true;
  }
  static void PlainTermText(PlainOperand& o) { o.value.Str = o.variable ? o.variable->Value() : o.token->text; }

  // A condition that is one comparison of two plain terms ("N<2", "I>=J"),
  // once its plan knows all three tokens: 1 or 0 as the levels would decide
  // it (a comparison is a whole number, and so its own text), -1 when the
  // expression is anything else or a term is no plain value now.
  static int PlainComparison(TRakuBase& r, ExpressionPlan& plan) {
    if (plan.tokens.size() != 3) return -1;
    const char* text = plan.text.c_str();
    auto skip = [&](std::size_t at) {
      while (IsSeparator(static_cast<unsigned char>(text[at]))) ++at;
      return at;
    };
    std::size_t at = skip(0);
    if (plan.tokenAt[at] != 0) return -1;
    at = skip(plan.tokens[0].end);
    if (plan.tokenAt[at] != 1) return -1;
    const Op op = plan.tokens[1].op;
    if (plan.tokens[1].shape != PlannedToken::Operator || !IsComparisonOp(op)) return -1;
    at = skip(plan.tokens[1].end);
    if (plan.tokenAt[at] != 2) return -1;
    if (text[skip(plan.tokens[2].end)] != '\0') return -1;
    PlainOperand l, rv;
    if (!PlainTerm(r, plan.tokens[0], l) || !PlainTerm(r, plan.tokens[2], rv)) return -1;
    if (!ComparesNumbers(op, rv.value)) {
      PlainTermText(l);
      PlainTermText(rv);
    }
    SetTypeLetter(r.ValueType, 'e');
    return Compared(op, l.value, rv.value) ? 1 : 0;
  }

  // The calculated value: a number (Kind 1) with Num, or a text with Str.
  static TStrNum EvaluateOperand(TRakuBase& r, const std::string& text, ExpressionPlan* plan) {
    NestGuard level(r, NestGuard::Calculation);
    try {
      Calculator c = plan ? Calculator(r, plan) : Calculator(r, text.c_str());
      TStrNum v = c.Parse();
      if (v.Kind == 1) {
        SetTypeLetter(r.ValueType, 'e');
        return v;
      }
      SetTypeLetter(r.ValueType, 's');
      StrOf(v);
      return v;
    } catch (const EPlain& e) {
      throw EPlain(RawText(Msg::CalcError) + e.message + WithoutLinePrefixes(text));
    } catch (const ERaku& e) {
      throw EPlain(RawText(Msg::CalcError) + e.message + WithoutLinePrefixes(text));
    }
  }

  TRakuBase& r_;
  const char* p_;
  ExpressionPlan* plan_ = nullptr;
  TStrNum tok_;
  Op op_ = Op::None;  // the operator when tok_ is one
};

}  // namespace

std::string CalculateAfterTerm(TRakuBase& r, const std::string& value, bool number, const char* rest) {
  return Calculator::CalculateAfterTerm(r, value, number, rest);
}

bool TRakuBase::CalculateCondition(const std::string& expression) { return Calculator::Holds(*this, expression); }

struct ConditionPlan {
  std::shared_ptr<ExpressionPlan> expression;
};

std::shared_ptr<ConditionPlan> PlanCondition(const std::string& text) {
  if (!PlanCacheEnabled()) return nullptr;
  auto plan = std::make_shared<ConditionPlan>();
  plan->expression = PlanFor(text);
  return plan;
}

bool HoldsPlanned(TRakuBase& r, ConditionPlan& plan) { return Calculator::Holds(r, *plan.expression); }

const PlainArithmetic* PlainArithmeticOf(const std::string& text) {
  // Not held: reading the arithmetic runs no calculation that could drop it.
  return PlanCacheEnabled() ? PlainOf(*KeptPlanFor(text)) : nullptr;
}

std::string TRakuBase::Calculate(std::string_view expression) {
  return Calculator::Calculate(*this, std::string(expression));
}

}  // namespace raku
