// Arithmetic on variables (入れる, 足す, 引く, 掛ける, 割る), the integer bit
// operations, and rounding (整数, 切り捨て, 四捨五入). Also the argument and
// result checks that the other arithmetic families share.
#include <cmath>
#include <limits>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/chars.h"
#include "core/raku.h"
#include "math/arithmetic_commands.h"
#include "math/random.h"
#include "math/array_commands.h"

namespace raku {

// ---- shared checks

std::int32_t CheckedInt32(long double x, std::string_view shown) {
  // Truncation toward zero keeps -2147483648.9 and 2147483647.9 in range.
  if (!(x > -2147483649.0L && x < 2147483648.0L)) Fail(Msg::MathOutOfRange, {shown});
  return static_cast<std::int32_t>(x);
}

std::int32_t ArgInt32(Args& a, std::size_t i) {
  std::string text = a.Text(i);
  return CheckedInt32(ToNumber(text), text);
}

namespace {

// NumberText of a finite result; an infinite or undefined one fails.
std::string RealText(long double x) {
  if (std::isnan(x)) Fail(Msg::MathInvalidOperation);
  if (std::isinf(x)) Fail(Msg::MathOverflow);
  return NumberText(x);
}

}  // namespace

void SetRealResult(TRakuBase& r, long double x) { r.SetResult(RealText(x), "e"); }

// ---- rounding

namespace {

// 10^n for n >= 0; exact up to 10^27, infinite beyond the range.
long double Pow10(std::int64_t n) {
  if (n <= 27) {
    long double p = 1;
    for (std::int64_t i = 0; i < n; ++i) p *= 10;
    return p;
  }
  return std::pow(10.0L, static_cast<long double>(n));
}

// How far a scaled value may lie from an integer or a half and still count
// as exactly there: a few units in the last place of a 64-bit mantissa, the
// error of reading a decimal text and scaling it once.
long double Tolerance(long double y) { return std::ldexp(std::fabs(y), -60); }

long double SnapTrunc(long double y) {
  long double nearest = RoundHalfEven(y);
  if (std::fabs(y - nearest) <= Tolerance(y)) return nearest;
  return std::trunc(y);
}

long double SnapRound(long double y) {
  long double f = std::floor(y);
  long double d = y - f;
  if (std::fabs(d - 0.5L) <= Tolerance(y)) return std::fmod(f, 2.0L) == 0 ? f : f + 1;
  return RoundHalfEven(y);
}

// Applies `op` to x scaled to `places` decimal places and scales back.
template <class Op>
long double AtPlaces(long double x, std::int32_t places, Op op) {
  if (!std::isfinite(x) || x == 0) return x;
  if (places >= 0) {
    long double s = Pow10(places);
    long double y = x * s;
    if (!std::isfinite(y)) return x;  // finer than the number's own precision
    return op(y) / s;
  }
  long double s = Pow10(-static_cast<std::int64_t>(places));
  if (std::isinf(s)) return 0;  // coarser than any finite number
  return op(x / s) * s;
}

}  // namespace

long double RoundHalfEven(long double x) {
  if (!std::isfinite(x)) return x;
  long double f = std::floor(x);
  long double d = x - f;  // exact
  if (d < 0.5L) return f;
  if (d > 0.5L) return f + 1;
  return std::fmod(f, 2.0L) == 0 ? f : f + 1;
}

long double TruncateAt(long double x, std::int32_t places) { return AtPlaces(x, places, SnapTrunc); }

long double RoundAt(long double x, std::int32_t places) { return AtPlaces(x, places, SnapRound); }

namespace {

// ---- names and variables

// A plain word that can name a variable (not a literal, a number or an
// expression).
bool IsNameText(std::string_view s) {
  if (s.empty()) return false;
  unsigned char c0 = static_cast<unsigned char>(s[0]);
  if (c0 == '@' || c0 == '$' || IsDigit(c0)) return false;
  for (std::size_t i = 0; i < s.size(); i += CharLen(s, i))
    if (CharLen(s, i) == 1 && IsWordDelimiter(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// The variable that a name argument refers to, or nullptr.
THashNode* NamedVariable(TRakuBase& r, const std::string& raw) {
  THashNode* n = r.Words.FindAny(raw, false);
  return n && n->Kind == KindVariable ? n : nullptr;
}

// 入れる: the second word receives the value and type of the first. A
// literal or a number in the first place is taken as a value.
void CmdPut(TRakuBase& r, Args& a) {
  const std::string& from = a.Raw(0);
  if (IsNameText(from) && !r.Words.FindAny(from, false)) r.NewVariable(from);
  std::string value = a.Text(0);
  std::string type = a.Type();
  std::string to = a.Raw(1);
  if (a.RawIsLiteral(1)) to = a.Text(1);
  THashNode* dst = r.Words.FindAny(to, false);
  if (!dst) dst = r.NewVariable(to);
  r.StoreWhole(dst, to, std::move(value), type);
}

// The operation of 足す, 引く, 掛ける, 割る: the right operand is evaluated
// first; the left is the named variable's value (which then receives the
// result) or the first argument's value.
template <class Op>
void VariableArithmetic(TRakuBase& r, Args& a, Op op) {
  std::string right = a.Text(1);
  std::string rightType = a.Type();
  const std::string& name = a.Raw(0);
  THashNode* var = NamedVariable(r, name);
  std::string left = var ? var->Value() : a.Text(0);
  std::string type;
  std::string result = op(left, right, rightType, type);
  if (var) r.StoreWhole(var, name, result, type);
  r.SetResult(std::move(result), type);
}

void CmdAdd(TRakuBase& r, Args& a) {
  VariableArithmetic(r, a,
                     [](const std::string& l, const std::string& rt, const std::string& rtype, std::string& type) {
                       if (rtype == "e") {
                         type = "e";
                         return RealText(ToNumber(l) + ToNumber(rt));
                       }
                       type = "s";
                       return l + rt;
                     });
}

void CmdSubtract(TRakuBase& r, Args& a) {
  VariableArithmetic(r, a, [](const std::string& l, const std::string& rt, const std::string&, std::string& type) {
    type = "e";
    return RealText(ToNumber(l) - ToNumber(rt));
  });
}

void CmdMultiply(TRakuBase& r, Args& a) {
  VariableArithmetic(r, a, [](const std::string& l, const std::string& rt, const std::string&, std::string& type) {
    type = "e";
    return RealText(ToNumber(l) * ToNumber(rt));
  });
}

void CmdDivide(TRakuBase& r, Args& a) {
  VariableArithmetic(r, a, [](const std::string& l, const std::string& rt, const std::string&, std::string& type) {
    long double divisor = ToNumber(rt);
    if (divisor == 0) Fail(Msg::CalcDivision);
    type = "e";
    return RealText(ToNumber(l) / divisor);
  });
}

// ---- integer operations on 32-bit arguments

void CmdMod(TRakuBase& r, Args& a) {
  std::int64_t x = ArgInt32(a, 0), y = ArgInt32(a, 1);
  if (y == 0) Fail(Msg::CalcDivision);
  r.SetResultInt(x % y);  // 64-bit: -2147483648 mod -1 is 0, not a trap
}

void CmdAnd(TRakuBase& r, Args& a) {
  std::int32_t x = ArgInt32(a, 0), y = ArgInt32(a, 1);
  r.SetResultInt(x & y);
}

void CmdOr(TRakuBase& r, Args& a) {
  std::int32_t x = ArgInt32(a, 0), y = ArgInt32(a, 1);
  r.SetResultInt(x | y);
}

void CmdXor(TRakuBase& r, Args& a) {
  std::int32_t x = ArgInt32(a, 0), y = ArgInt32(a, 1);
  r.SetResultInt(x ^ y);
}

void CmdNot(TRakuBase& r, Args& a) { r.SetResultInt(ArgInt32(a, 0) == 0 ? 1 : 0); }

// The shift count is taken modulo 32 (never negative).
unsigned ShiftCount(std::int32_t b) { return static_cast<std::uint32_t>(b) & 31u; }

void CmdShiftRight(TRakuBase& r, Args& a) {
  std::uint32_t x = static_cast<std::uint32_t>(ArgInt32(a, 0));
  unsigned n = ShiftCount(ArgInt32(a, 1));
  r.SetResultInt(x >> n);
}

void CmdShiftLeft(TRakuBase& r, Args& a) {
  std::uint32_t x = static_cast<std::uint32_t>(ArgInt32(a, 0));
  unsigned n = ShiftCount(ArgInt32(a, 1));
  r.SetResultInt(static_cast<std::int32_t>(x << n));
}

// ---- rounding commands

void CmdInteger(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  long double x = std::trunc(ToNumber(text));
  if (!(x >= -9223372036854775808.0L && x < 9223372036854775808.0L)) Fail(Msg::MathOutOfRange, {text});
  r.SetResultInt(static_cast<std::int64_t>(x));
}

void CmdTruncateAt(TRakuBase& r, Args& a) {
  long double x = a.Number(0);
  SetRealResult(r, TruncateAt(x, ArgInt32(a, 1)));
}

void CmdRoundAt(TRakuBase& r, Args& a) {
  long double x = a.Number(0);
  SetRealResult(r, RoundAt(x, ArgInt32(a, 1)));
}

const CommandRow kCommands[] = {
    {"入れる", "?を,?に", "変数の値を別の変数に入れる", CmdPut},
    {"代入", "?を,?に", "変数の値を別の変数に入れる", CmdPut},
    {"足す", "?に,?を", "変数に数値を足す(文字列ならつなげる)", CmdAdd},
    {"引く", "?から,?を", "変数から数値を引く", CmdSubtract},
    {"掛ける", "?に,?を", "変数に数値を掛ける", CmdMultiply},
    {"割る", "?を,?で", "変数を数値で割る", CmdDivide},
    {"MOD", "?と,?の", "整数の割り算の余りを求める", CmdMod},
    {"余り", "?と,?の", "整数の割り算の余りを求める", CmdMod},
    {"AND", "?と,?の", "ビットごとの論理積", CmdAnd},
    {"OR", "?と,?の", "ビットごとの論理和", CmdOr},
    {"XOR", "?と,?の", "ビットごとの排他的論理和", CmdXor},
    {"NOT", "?の", "0なら1、それ以外は0を返す", CmdNot},
    {"SHR", "?を,?ビット", "右へ論理シフトする", CmdShiftRight},
    {"右シフト", "?を,?ビット", "右へ論理シフトする", CmdShiftRight},
    {"SHL", "?を,?ビット", "左へシフトする", CmdShiftLeft},
    {"左シフト", "?を,?ビット", "左へシフトする", CmdShiftLeft},
    {"整数", "?", "小数点以下を切り捨てて整数にする", CmdInteger},
    {"切り捨て", "?を,?位で", "小数点以下の指定の桁で切り捨てる", CmdTruncateAt},
    {"四捨五入", "?を,?位で", "小数点以下の指定の桁で丸める", CmdRoundAt},
};

}  // namespace

const Family kArithmeticFamily = {"arithmetic", kCommands, {}};

}  // namespace raku
