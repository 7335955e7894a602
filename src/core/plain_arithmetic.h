// Plain arithmetic on variables and numbers ("S+I*7%13", "N-1"), read once
// and computed with the calculator's rules: left to right, * / % ^ before
// + -, the same special cases, the same text of the result. Statement plans
// use it for an assignment's value and a call's argument words; anything it
// does not cover is left to the reader.
#pragma once
#include <string>
#include <vector>

#include "core/dictionary.h"

namespace raku {

struct PlainArithmetic {
  struct Term {
    bool isNumber = false;
    long double number = 0;
    std::string literal;  // a number as written
    std::string name;
    // A#I: the element of `name` at the row `index` gives (a variable, or a
    // number literal's text).
    bool isElement = false;
    bool indexIsNumber = false;
    std::string index;
    mutable THashRaku::Remembered lookup, indexLookup;
  };
  std::vector<Term> terms;
  std::vector<char> operators;  // between terms: + - * / % ^

  // Reads terms and operators from `p` to the end of the statement (a line
  // break, ";" or the end of the text), leaving `p` there. False when the
  // text is anything else, or a single term unless `single` allows one.
  bool Compile(const char*& p, bool single = false);
  // The value as the calculator computes it. False when a term is no plain
  // value now (a name that is no variable, a text typed as a number, a
  // division the calculator would report): the reader must read the text.
  bool Evaluate(THashRaku& words, long double& total) const;
  // The text of a computed value, as the calculator's group writes it (a
  // fraction is read back once).
  static std::string TextOf(long double total);
};

}  // namespace raku
