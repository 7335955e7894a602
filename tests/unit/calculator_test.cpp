#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/constants.h"
#include "lang/control.h"
#include "lang/core_commands.h"
#include "lang/error_commands.h"
#include "lang/functions.h"
#include "base/encoding.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/raku.h"
#include "gui/display_commands.h"
#include "unit/recording_host.h"

namespace raku {
namespace {

using test::RecordingHost;

class Calculator : public ::testing::Test {
 protected:
  void SetUp() override {
    r.SetSource("t.rkp", "");
    ASSERT_TRUE(r.Prepare());
  }

  // The message of the error that Calculate raises, in UTF-8; empty when it
  // raises none.
  std::string ErrorOf(const char* utf8Expression) {
    try {
      std::string v = r.Calculate(Sj(utf8Expression));
      ADD_FAILURE() << utf8Expression << " gave " << SjisToUtf8(v) << " instead of an error";
    } catch (const EPlain& e) {
      return SjisToUtf8(e.message);
    } catch (const ERaku& e) {
      return SjisToUtf8(e.message);
    }
    return "";
  }

  RecordingHost host;
  TRakuBase r{host, {&kCoreFamily, &kDisplayFamily, &kConstantsFamily}};
};

TEST_F(Calculator, Cases) {
  struct Case {
    const char* expression;  // UTF-8
    const char* value;       // UTF-8
    const char* type;
  };
  const Case cases[] = {
      // precedence and associativity
      {"1+2*3", "7", "e"},
      {"(1+2)*3", "9", "e"},
      {"2^3^2", "64", "e"},
      {"3-2-1", "0", "e"},
      {"12/2/3", "2", "e"},
      // remainder, division, power
      {"7%3", "1", "e"},
      {"-7%3", "-1", "e"},
      {"7%-3", "1", "e"},
      {"7%0", "0", "e"},
      {"7.9%2", "1", "e"},
      {"5/0", "0", "e"},
      {"2^0", "1", "e"},
      {"0^0", "1", "e"},
      {"0^2", "0", "e"},
      {"2^-1", "0.5", "e"},
      {"(-2)^3", "-8", "e"},
      {"(-2)^2", "4", "e"},
      {"10/4", "2.5", "e"},
      {"1/3", "0.333333333333333", "e"},
      {"2/3", "0.666666666666667", "e"},
      {"0.1+0.2", "0.3", "e"},
      {"1/3*3", "1", "e"},
      {"100000*100000", "10000000000", "e"},
      // unary signs
      {"-3", "-3", "e"},
      {"-3+5", "2", "e"},
      {"2*-3", "-6", "e"},
      {"2*+3", "6", "e"},
      {"--5", "5", "e"},
      {"2--3", "5", "e"},
      {"-(2+3)", "-5", "e"},
      {"-\"5\"", "-5", "e"},
      {"$10+1", "17", "e"},
      // joining texts
      {"\"abc\"&1", "abc1", "s"},
      {"1+2&\"x\"", "3x", "s"},
      {"`a`&`b`", "ab", "s"},
      {"\"ab\"", "ab", "s"},
      {"`a``b`", "a`b", "s"},                // a doubled backquote stands for one
      {"\"a+b\"&1", "a+b1", "s"},
      {"(\")\"&1)", ")1", "s"},              // a quoted ")" does not close the group
      {"(\"a\"&\"b\")", "ab", "s"},
      {"\"3\"+4", "7", "e"},
      {"1&2", "12", "s"},
      {"1&2+3", "15", "e"},  // & and + share one level, left to right
      // comparisons: numeric when the right side is a number
      {"3=\"3\"", "1", "e"},
      {"\"10\"<9", "0", "e"},
      {"\"10\"<\"9\"", "1", "e"},
      {"\"abc\"=\"abd\"", "0", "e"},
      {"\"ab\"<\"abc\"", "1", "e"},
      {"\"a\"<\"あ\"", "1", "e"},   // bytes compare unsigned
      {"\"x\"=0", "1", "e"},         // numeric: the text "x" counts as 0
      {"0=\"x\"", "0", "e"},         // text: "0" differs from "x"
      {"2<>3", "1", "e"},
      {"2><2", "0", "e"},
      {"3>=3", "1", "e"},
      {"3=>4", "0", "e"},
      {"3<=2", "0", "e"},
      {"2=<2", "1", "e"},
      {"\"1.0\"=&1", "0", "e"},  // always text
      {"\"1.0\"==\"1\"", "1", "e"},  // always numeric
      {"1<2<3", "1", "e"},
      {"3>2>1", "0", "e"},  // (3>2) is 1, and 1>1 is false
      {"1+1=2", "1", "e"},
      // logic: only positive numbers count as true
      {"1&&0", "0", "e"},
      {"2||0", "1", "e"},
      {"-1&&1", "0", "e"},
      {"-1||0", "0", "e"},
      {"1=1&&2=2", "1", "e"},
      // a term after a complete expression is ignored
      {"1 2", "1", "e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    std::string value;
    try {
      value = r.Calculate(Sj(c.expression));
    } catch (const std::exception& e) {
      ADD_FAILURE() << "error: " << SjisToUtf8(e.what());
      continue;
    }
    EXPECT_EQ(SjisToUtf8(value), c.value);
    EXPECT_EQ(r.ValueType, c.type);
  }
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(Calculator, ReadsVariablesAsOperands) {
  r.Words.Add(THashNode::Variable(Sj("値"), "20", 0, false));
  r.Words.Find(Sj("値"), false)->Info = "e";
  r.Words.Add(THashNode::Variable(Sj("名前"), Sj("太郎"), 0, false));
  r.Words.Find(Sj("名前"), false)->Info = "s";
  EXPECT_EQ(r.Calculate(Sj("値*2+1")), "41");
  EXPECT_EQ(r.ValueType, "e");
  EXPECT_EQ(SjisToUtf8(r.Calculate(Sj("名前&\"さん\""))), "太郎さん");
  EXPECT_EQ(r.ValueType, "s");
  EXPECT_EQ(r.Calculate(Sj("値>=20")), "1");
}

TEST_F(Calculator, Errors) {
  struct Case {
    const char* expression;
    const char* message;  // the whole message
  };
  const Case cases[] = {
      {"1+", "計算式に誤りがあります。計算結果が不正1+"},
      {"*3", "計算式に誤りがあります。演算子「*」の位置が不正。*3"},
      {"1+*2", "計算式に誤りがあります。演算子「*」の位置が不正。1+*2"},
      // a nested group wraps the message once more
      {"", "計算式に誤りがあります。計算結果が不正"},
      {"2*(3", "計算式に誤りがあります。\")\"が対応していません。2*(3"},
      {"2*(1+)", "計算式に誤りがあります。計算式に誤りがあります。計算結果が不正1+2*(1+)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.expression), c.message) << c.expression;

  // Failures of a numeric operation.
  EXPECT_NE(ErrorOf("7%0.5").find("計算式に誤りがあります。"), std::string::npos);
  EXPECT_NE(ErrorOf("(-2)^0.5").find("計算式に誤りがあります。"), std::string::npos);

  // After an error the calculator works as before.
  EXPECT_EQ(r.Calculate("1+1"), "2");
}

}  // namespace
}  // namespace raku
