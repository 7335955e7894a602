// The calculator: one recursive-descent parser over the expression text.
// Levels from loosest to tightest: && ||; comparisons; + - &; * / % ^.
#include <cmath>
#include <cstring>

#include "core/calc.h"
#include "core/chars.h"
#include "core/numbers.h"
#include "core/raku.h"

namespace raku {

namespace {

bool IsPairChar(char c) { return c == '&' || c == '<' || c == '=' || c == '>' || c == '|'; }

class Calculator {
 public:
  Calculator(TRakuBase& r, const char* text) : r_(r), p_(text) {}

  TStrNum Parse() {
    Next();
    TStrNum v = Level1();
    if (tok_.Kind == 3) Fail(Msg::CalcBadResult);
    return v;
  }

 private:
  bool IsOp(const char* op) const { return tok_.Kind == 3 && tok_.Str == op; }

  void Next() {
    while (IsSeparator(static_cast<unsigned char>(*p_))) ++p_;
    std::uint8_t prev = tok_.Kind;
    char c = *p_;
    if (c == '\0' || c == ')') {
      tok_ = TStrNum{};
      tok_.Kind = 2;
      return;
    }
    if (c == '(') {
      std::string inner = r_.ReadParenthesised(p_);
      std::string v = Calculate(r_, inner);
      tok_.Str = std::move(v);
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
      tok_.Str = std::move(op);
      tok_.Kind = 3;
      return;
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
    v.Str = tok_.Str;
    v.Kind = tok_.Kind;
    v.Num = ToNumber(v.Str);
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
    while (IsOp("*") || IsOp("/") || IsOp("%") || IsOp("^")) {
      std::string op = tok_.Str;
      Next();
      TStrNum rv = Operand();
      long double x;
      if (op == "*") {
        x = l.Num * rv.Num;
      } else if (op == "/") {
        x = rv.Num == 0 ? 0 : l.Num / rv.Num;
      } else if (op == "%") {
        if (rv.Num == 0) {
          x = 0;
        } else {
          std::int64_t a = TruncInt(l.Num), b = TruncInt(rv.Num);
          if (b == 0) Fail(Msg::CalcDivision);
          x = (b == -1) ? 0 : static_cast<long double>(a % b);
        }
      } else {
        if (rv.Num == 0) x = 1;
        else if (l.Num == 0 && rv.Num > 0) x = 0;
        else if (l.Num < 0 && std::truncl(rv.Num) != rv.Num) Fail(Msg::CalcPower);
        else x = std::pow(l.Num, rv.Num);
      }
      SetNumber(l, x);
    }
    return l;
  }

  TStrNum Level3() {
    TStrNum l = Level4();
    while (IsOp("+") || IsOp("-") || IsOp("&")) {
      std::string op = tok_.Str;
      Next();
      TStrNum rv = Level4();
      if (op == "&") {
        StrOf(l);
        l.Str += StrOf(rv);
        l.Kind = 0;
        l.Num = ToNumber(l.Str);
      } else {
        SetNumber(l, op == "+" ? l.Num + rv.Num : l.Num - rv.Num);
      }
    }
    return l;
  }

  bool IsComparison() const {
    static const char* const ops[] = {"=", "<>", "><", "<", ">", ">=", "=>", "<=", "=<", "=&", "=="};
    if (tok_.Kind != 3) return false;
    for (const char* o : ops)
      if (tok_.Str == o) return true;
    return false;
  }

  TStrNum Level2() {
    TStrNum l = Level3();
    while (IsComparison()) {
      std::string op = tok_.Str;
      Next();
      TStrNum rv = Level3();
      bool numeric = rv.Kind == 1;
      if (op == "=&") numeric = false;
      if (op == "==") numeric = true;
      int cmp;
      if (numeric) {
        cmp = l.Num < rv.Num ? -1 : (l.Num > rv.Num ? 1 : 0);
      } else {
        int c = StrOf(l).compare(StrOf(rv));  // std::string compares bytes as unsigned
        cmp = c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
      bool result;
      if (op == "=" || op == "=&" || op == "==") result = cmp == 0;
      else if (op == "<>" || op == "><") result = cmp != 0;
      else if (op == "<") result = cmp < 0;
      else if (op == ">") result = cmp > 0;
      else if (op == ">=" || op == "=>") result = cmp >= 0;
      else result = cmp <= 0;
      SetNumber(l, result ? 1 : 0);
    }
    return l;
  }

  TStrNum Level1() {
    TStrNum l = Level2();
    while (IsOp("&&") || IsOp("||")) {
      std::string op = tok_.Str;
      Next();
      TStrNum rv = Level2();
      bool result = op == "&&" ? (l.Num > 0 && rv.Num > 0) : (l.Num > 0 || rv.Num > 0);
      SetNumber(l, result ? 1 : 0);
    }
    return l;
  }

 public:
  // Evaluates `text`; failures come back as one EPlain wrapped with the
  // expression (once per nesting level).
  static std::string Calculate(TRakuBase& r, const std::string& text) {
    if (r.NestDepth >= kMaxNesting) throw EPlain(RawText(Msg::CalcError) + RawText(Msg::NestTooDeep));
    ++r.NestDepth;
    struct Leave {
      TRakuBase& r;
      ~Leave() { --r.NestDepth; }
    } leave{r};
    try {
      Calculator c(r, text.c_str());
      TStrNum v = c.Parse();
      if (v.Kind == 1) {
        r.ValueType = "e";
        return NumberText(v.Num);
      }
      r.ValueType = "s";
      return StrOf(v);
    } catch (const EPlain& e) {
      throw EPlain(RawText(Msg::CalcError) + e.message + text);
    } catch (const ERaku& e) {
      throw EPlain(RawText(Msg::CalcError) + e.message + text);
    }
  }

 private:
  TRakuBase& r_;
  const char* p_;
  TStrNum tok_;
};

}  // namespace

std::string TRakuBase::Calculate(std::string_view expression) {
  return Calculator::Calculate(*this, std::string(expression));
}

}  // namespace raku
