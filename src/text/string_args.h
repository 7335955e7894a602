// What the string families share: reading their integer and name arguments,
// keeping the type of それ, and the variable a cutting command cuts from.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/args.h"

namespace raku {

class TRakuBase;
class THashNode;

// A text read as a whole 32-bit integer, decimal or "$" hexadecimal; anything
// else (fractions, words, full-width digits) gives `fallback`.
std::int64_t IntOfText(std::string_view text, std::int64_t fallback);
// Argument i evaluated and read as above.
std::int64_t IntArgOfText(Args& a, std::size_t i, std::int64_t fallback);
// A whole number as IntOfText reads its digits: itself when it is a 32-bit
// integer, else `fallback`.
inline std::int64_t IntOfWhole(std::int64_t whole, std::int64_t fallback) {
  return whole >= -0x80000000LL && whole <= 0x7FFFFFFF ? whole : fallback;
}
inline std::int64_t IntArg(Args& a, std::size_t i, std::int64_t fallback) {
  // A counter's digits, read as IntOfText reads them, without writing them.
  if (auto known = a.KnownWholeNumber(i)) return IntOfWhole(*known, fallback);
  return IntArgOfText(a, i, fallback);
}
// Argument i as the name of a word: as written, quotes around it removed.
std::string NameArg(const Args& a, std::size_t i);
// Sets the value of それ and leaves its type letter as it was.
void SetResultKeepType(TRakuBase& r, std::string value);

// The first argument of a command that cuts a piece off a variable: the
// variable it names (nullptr for それ, for a quoted value and for anything
// that is not a variable) and the value to cut from.
struct CutSource {
  THashNode* variable = nullptr;
  std::string value;
  bool isWord = false;  // the argument named a variable (それ included)
};
CutSource ReadCutSource(TRakuBase& r, Args& a, std::size_t i);

}  // namespace raku
