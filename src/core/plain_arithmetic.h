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

// A plain word as the term reader reads it, naming a variable (no number,
// literal, call, element or member): its text, with p moved past it; empty,
// with p where it was, when it is none.
std::string_view PlainWordAt(const char*& p);

struct PlainArithmetic {
  struct Term {
    bool isNumber = false;
    long double number = 0;
    // A number literal that is whole and of fewer than 16 digits: `whole`.
    bool isWhole = false;
    std::int64_t whole = 0;
    std::string literal;  // a number as written
    // The literal is that whole number's own digits (IsWholeNumberText).
    bool wholeAsWritten = false;
    std::string name;
    // A#I: the element of `name` at the row `index` gives (a variable, or a
    // number literal's text).
    bool isElement = false;
    bool indexIsNumber = false;
    std::string index;
    // (D の K): the entry of dictionary `owner` named by the text of the
    // variable `name`.
    bool isMember = false;
    std::string owner;
    mutable THashRaku::Remembered lookup, indexLookup, ownerLookup;
  };
  std::vector<Term> terms;
  std::vector<char> operators;  // between terms: + - * / % ^
  // Levels of nesting the calculator takes beyond its own two: a group
  // (a member term) reads its text with a calculator of its own.
  int extraNesting = 0;

  // Reads terms and operators from `p` to the end of the statement (a line
  // break, ";" or the end of the text), leaving `p` there. False when the
  // text is anything else, or a single term unless `single` allows one.
  bool Compile(const char*& p, bool single = false);
  struct Value {
    long double number = 0;
    // The number is whole and of fewer than 16 digits (IsExactWhole), and
    // `whole` is it.
    bool isWhole = false;
    std::int64_t whole = 0;
    // The value's text as a group of the calculator writes it, and as a
    // value it gives is stored (a fraction read back once more).
    std::string GroupText() const;
    std::string Text() const;
  };
  // The value as the calculator computes it. False when a term is no plain
  // value now (a name that is no variable, a text typed as a number, a
  // division the calculator would report): the reader must read the text.
  bool Evaluate(THashRaku& words, Value& out) const {
    // Whole numbers first, without a long double; else EvaluateNumber.
    constexpr std::int64_t kExact = 999999999999999;
    std::int64_t whole;
    if (!EvaluateWhole(words, whole)) return EvaluateNumber(words, out);
    out.number = static_cast<long double>(whole);
    out.isWhole = whole >= -kExact && whole <= kExact;
    out.whole = whole;
    return true;
  }

 private:
  static bool ReadMemberTerm(const char*& p, Term& term);
  // The same in whole numbers, when every term holds one and nothing
  // leaves them (+ - * % only, no overflow): the calculator's long double
  // computes exactly these numbers, without converting any of them. False
  // when that is not so; `Evaluate` then computes in long double.
  bool EvaluateWhole(THashRaku& words, std::int64_t& total) const;
  bool EvaluateNumber(THashRaku& words, Value& out) const;
};

}  // namespace raku
