// The mathematical functions: absolute value, integer parts, exponentials and
// logarithms, powers, roots, trigonometry, angle units and HEX. Arguments are
// read with ToNumber; an argument outside a function's domain fails with the
// floating-point error, never giving NAN or INF as a value.
#include <cmath>
#include <cstdio>

#include "core/args.h"
#include "base/halfwidth.h"
#include "base/numbers.h"
#include "core/raku.h"
#include "base/sjis.h"
#include "math/math_functions.h"
#include "math/arithmetic_commands.h"
#include "math/random.h"
#include "math/array_commands.h"

namespace raku {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Fails with the invalid-operation error when ok is false, so an argument outside a function's
// domain stops the command before std::log or std::sqrt could produce NaN or an infinity.
void RequireDomain(bool ok) {
  if (!ok) Fail(Msg::MathInvalidOperation);
}

// An integer result that must fit 64 bits.
void SetInt64Result(TRakuBase& r, long double x, const std::string& shown) {
  // The bounds are -2^63 and 2^63, and the upper one is excluded because 2^63 does not fit in
  // int64_t. The negated test also rejects NaN, whose comparisons are all false, so the cast only
  // ever sees a value in range.
  if (!(x >= -9223372036854775808.0L && x < 9223372036854775808.0L)) Fail(Msg::MathOutOfRange, {shown});
  r.SetResultInt(static_cast<std::int64_t>(x));
}

void CmdAbs(TRakuBase& r, Args& a) { SetRealResult(r, std::fabs(a.Number(0))); }

void CmdCeil(TRakuBase& r, Args& a) {
  // The argument's text is kept so that the range error can name it as written. CEIL(2.1) gives 3
  // and CEIL(-2.1) gives -2; unlike TRUNC and ROUND, the result must fit 32 bits.
  std::string text = a.Text(0);
  r.SetResultInt(CheckedInt32(std::ceil(ToNumber(text)), text));
}

void CmdFloor(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  r.SetResultInt(CheckedInt32(std::floor(ToNumber(text)), text));
}

// FRAC works on the text: "0" followed by everything from the first ".".
void CmdFrac(TRakuBase& r, Args& a) {
  // No number is parsed and the sign is not kept: "3.25" and "-3.25" both give "0.25", "1.50"
  // gives "0.50", and "7", which has no dot, gives an empty result.
  std::string text = ConvertSourceChars(a.Text(0));
  std::size_t dot = FindAtBoundary(text, ".");
  r.SetResult(dot == std::string::npos ? std::string() : "0" + text.substr(dot), "e");
}

void CmdTrunc(TRakuBase& r, Args& a) {
  // Serves INT and TRUNC: truncation toward zero turns -2.7 into -2, and the result may use the
  // full 64-bit range.
  std::string text = a.Text(0);
  SetInt64Result(r, std::trunc(ToNumber(text)), text);
}

void CmdRound(TRakuBase& r, Args& a) {
  std::string text = a.Text(0);
  // For example, 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  SetInt64Result(r, RoundHalfEven(ToNumber(text)), text);
}

void CmdExp(TRakuBase& r, Args& a) { SetRealResult(r, std::exp(a.Number(0))); }

void CmdLn(TRakuBase& r, Args& a) {
  long double x = a.Number(0);
  RequireDomain(x > 0);
  SetRealResult(r, std::log(x));
}

// LOG(base, x).
void CmdLog(TRakuBase& r, Args& a) {
  long double base = a.Number(0);
  long double x = a.Number(1);
  RequireDomain(base > 0 && x > 0);
  // Base 1 has logarithm 0, which is the divisor below, so it fails as a division by zero. LOG(2,
  // 8) is ln 8 / ln 2 = 3.
  if (base == 1) Fail(Msg::CalcDivision);
  SetRealResult(r, std::log(x) / std::log(base));
}

void CmdLog2(TRakuBase& r, Args& a) {
  long double x = a.Number(0);
  RequireDomain(x > 0);
  SetRealResult(r, std::log2(x));
}

void CmdLog10(TRakuBase& r, Args& a) {
  long double x = a.Number(0);
  RequireDomain(x > 0);
  SetRealResult(r, std::log10(x));
}

// base^n for an integer n by repeated squaring.
long double IntPower(long double base, std::int64_t n) {
  // The loop squares base once per bit of the exponent and multiplies it into result for each set
  // bit. For n = 5 (binary 101), result takes base and then base^4, giving base^5.
  bool invert = n < 0;
  std::uint64_t e = invert ? static_cast<std::uint64_t>(-n) : static_cast<std::uint64_t>(n);
  long double result = 1;
  while (e) {
    if (e & 1) result *= base;
    base *= base;
    e >>= 1;
  }
  if (invert) {
    // A zero result, from a zero base or an underflowed product, cannot be inverted, so POWER(0,
    // -1) fails as a division by zero.
    if (result == 0) Fail(Msg::CalcDivision);
    result = 1 / result;
  }
  return result;
}

void CmdPower(TRakuBase& r, Args& a) {
  long double base = a.Number(0);
  long double exponent = a.Number(1);
  long double x;
  // Exponent 0 gives 1 even for a zero base, and a zero base with a positive exponent gives 0,
  // both before any logarithm is taken.
  if (exponent == 0) {
    x = 1;
  } else if (base == 0 && exponent > 0) {
    x = 0;
  } else if (std::trunc(exponent) == exponent && std::fabs(exponent) <= 2147483647.0L) {
    x = IntPower(base, static_cast<std::int64_t>(exponent));
  } else {
    // Any other exponent goes through exp(e * ln base), which needs a positive base, so POWER(-8,
    // 0.5) and POWER(0, -0.5) fail with the domain error.
    RequireDomain(base > 0);
    x = std::exp(exponent * std::log(base));
  }
  SetRealResult(r, x);
}

void CmdSqrt(TRakuBase& r, Args& a) {
  long double x = a.Number(0);
  RequireDomain(x >= 0);
  SetRealResult(r, std::sqrt(x));
}

void CmdSin(TRakuBase& r, Args& a) { SetRealResult(r, std::sin(a.Number(0))); }
void CmdCos(TRakuBase& r, Args& a) { SetRealResult(r, std::cos(a.Number(0))); }
void CmdTan(TRakuBase& r, Args& a) { SetRealResult(r, std::tan(a.Number(0))); }

void CmdArcSin(TRakuBase& r, Args& a) {
  long double x = a.Number(0);
  RequireDomain(x >= -1 && x <= 1);
  // atan2 gives the angle in [-pi/2, pi/2] and stays defined at x = 1 and x = -1, where the cosine
  // term is 0.
  SetRealResult(r, std::atan2(x, std::sqrt(1 - x * x)));
}

void CmdArcCos(TRakuBase& r, Args& a) {
  long double x = a.Number(0);
  RequireDomain(x >= -1 && x <= 1);
  // The swapped arguments give the angle in [0, pi]: x = -1 gives pi and x = 1 gives 0.
  SetRealResult(r, std::atan2(std::sqrt(1 - x * x), x));
}

void CmdArcTan(TRakuBase& r, Args& a) { SetRealResult(r, std::atan(a.Number(0))); }

void CmdHypot(TRakuBase& r, Args& a) {
  long double x = a.Number(0);
  long double y = a.Number(1);
  SetRealResult(r, std::hypot(x, y));
}

// Upper-case hexadecimal with at least two digits; a negative value shows
// its 32-bit two's complement.
void CmdHex(TRakuBase& r, Args& a) {
  // The signed argument is reinterpreted as unsigned: HEX(-1) gives FFFFFFFF, HEX(10) gives 0A and
  // HEX(255) gives FF. That is at most eight digits, well within the buffer.
  std::uint32_t v = static_cast<std::uint32_t>(ArgInt32(a, 0));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(v));
  r.SetResult(buf, "s");  // hexadecimal digits are text, not a decimal number
}

// 180 degrees, 200 grads and half a cycle each equal pi radians.
void CmdDegToRad(TRakuBase& r, Args& a) { SetRealResult(r, a.Number(0) * kPi / 180); }
void CmdRadToDeg(TRakuBase& r, Args& a) { SetRealResult(r, a.Number(0) * 180 / kPi); }
void CmdCycleToRad(TRakuBase& r, Args& a) { SetRealResult(r, a.Number(0) * 2 * kPi); }
void CmdRadToCycle(TRakuBase& r, Args& a) { SetRealResult(r, a.Number(0) / (2 * kPi)); }
void CmdGradToRad(TRakuBase& r, Args& a) { SetRealResult(r, a.Number(0) * kPi / 200); }
void CmdRadToGrad(TRakuBase& r, Args& a) { SetRealResult(r, a.Number(0) * 200 / kPi); }

// Several names share a handler: INT with TRUNC, and each katakana trigonometric name with its
// English one.
const CommandRow kCommands[] = {
    {"ABS", "?", "絶対値", CmdAbs},
    {"CEIL", "?", "その数以上の最小の整数", CmdCeil},
    {"FLOOR", "?", "その数以下の最大の整数", CmdFloor},
    {"FRAC", "?", "小数部分", CmdFrac},
    {"INT", "?", "小数点以下を切り捨てた整数", CmdTrunc},
    {"TRUNC", "?", "小数点以下を切り捨てた整数", CmdTrunc},
    {"ROUND", "?", "最も近い整数に丸める(偶数丸め)", CmdRound},
    {"EXP", "?", "eのx乗", CmdExp},
    {"LN", "?", "自然対数", CmdLn},
    {"LOG", "?,?", "底を指定した対数", CmdLog},
    {"LOG2", "?", "2を底とする対数", CmdLog2},
    {"LOG10", "?", "10を底とする対数", CmdLog10},
    {"POWER", "?,?", "べき乗", CmdPower},
    {"SQRT", "?", "平方根", CmdSqrt},
    {"SIN", "?", "サイン(ラジアン)", CmdSin},
    {"サイン", "?", "サイン(ラジアン)", CmdSin},
    {"COS", "?", "コサイン(ラジアン)", CmdCos},
    {"コサイン", "?", "コサイン(ラジアン)", CmdCos},
    {"TAN", "?", "タンジェント(ラジアン)", CmdTan},
    {"タンジェント", "?", "タンジェント(ラジアン)", CmdTan},
    {"ARCSIN", "?", "アークサイン(ラジアン)", CmdArcSin},
    {"ARCCOS", "?", "アークコサイン(ラジアン)", CmdArcCos},
    {"ARCTAN", "?", "アークタンジェント(ラジアン)", CmdArcTan},
    {"HYPOT", "?,?", "直角三角形の斜辺の長さ", CmdHypot},
    {"HEX", "?", "16進数の文字列にする", CmdHex},
    {"度からラジアン", "?を", "度をラジアンに変換する", CmdDegToRad},
    {"ラジアンから度", "?を", "ラジアンを度に変換する", CmdRadToDeg},
    {"サイクルからラジアン", "?を", "サイクルをラジアンに変換する", CmdCycleToRad},
    {"ラジアンからサイクル", "?を", "ラジアンをサイクルに変換する", CmdRadToCycle},
    {"グラードからラジアン", "?を", "グラードをラジアンに変換する", CmdGradToRad},
    {"ラジアンからグラード", "?を", "ラジアンをグラードに変換する", CmdRadToGrad},
};

}  // namespace

const Family kMathFunctionFamily = {"math", kCommands, {}};

}  // namespace raku
