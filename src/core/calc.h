// The calculator's operand.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace raku {

class TRakuBase;

// The calculator's operators, decided once from their text.
enum class CalcOp : std::uint8_t {
  None,
  Mul,
  Div,
  Mod,
  Pow,
  Add,
  Sub,
  Join,
  Eq,
  Ne,
  Lt,
  Gt,
  Ge,
  Le,
  TextEq,
  NumEq,
  And,
  Or
};

// The operator written `text` ("<=", "=<", "==", …), or CalcOp::None.
CalcOp OpOf(std::string_view text);
bool IsComparisonOp(CalcOp op);
// Whether comparison `op` holds for a comparison result (-1, 0, 1).
bool ComparisonHolds(CalcOp op, int cmp);

struct TStrNum {
  std::string Str;
  long double Num = 0;
  std::uint8_t Kind = 2;  // 0 text, 1 number, 2 nothing yet, 3 operator token
  // A computed number gets its text only when something reads the text.
  bool StrPending = false;
  // Num already holds what Str reads as (a planned literal, a variable's
  // kept number), so the operand needs no second reading.
  bool NumKnown = false;
};

// The value of the expression "(" + first + rest + ")", where the first term
// has been read already: `value` is its text, a number's text when `number`
// (which must read back as that one number), else a text. The plan cache
// must be on.
std::string CalculateAfterTerm(TRakuBase& r, const std::string& value, bool number, const char* rest);

// `text` as plain arithmetic ("N-1"), read once among the calculator's plans
// of texts; null when it is anything else or plans are off. Valid until the
// next calculation.
struct PlainArithmetic;
const PlainArithmetic* PlainArithmeticOf(const std::string& text);

// A condition's text with what the calculator keeps about it, for a
// construct that runs the same condition again; null when plans are off.
struct ConditionPlan;
std::shared_ptr<ConditionPlan> PlanCondition(const std::string& text);
// Whether the condition holds, as TRakuBase::CalculateCondition decides.
bool HoldsPlanned(TRakuBase& r, ConditionPlan& plan);

}  // namespace raku
