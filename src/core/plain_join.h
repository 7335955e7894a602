// A value of terms joined by "&" ("「キー」&I", "A&「-」&(N*2)"), read once
// and joined as the calculator joins them: literals that hold no escape and
// no embedded expression, variables, and groups of plain arithmetic. The
// assignment plans use it; anything else is left to the reader.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/dictionary.h"
#include "core/plain_arithmetic.h"

namespace raku {

class TRakuBase;

struct PlainJoin {
  struct Term {
    enum Kind { Text, Variable, Arithmetic } kind = Text;
    std::string text;  // Text: the literal's text; Variable: its name
    std::unique_ptr<PlainArithmetic> arithmetic;
    mutable THashRaku::Remembered lookup;
  };
  std::vector<Term> terms;
  // Levels of nesting the reader would take to read the value.
  int nesting = 4;

  // Reads two or more terms joined by single "&" from `p` to the end of the
  // statement, leaving `p` there; false when the text is anything else.
  bool Compile(TRakuBase& r, const char*& p);
  // The joined text; false when a term is no plain value now (a name that
  // is no variable, arithmetic the reader must compute).
  bool Evaluate(THashRaku& words, std::string& out) const;
};

}  // namespace raku
