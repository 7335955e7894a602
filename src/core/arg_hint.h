// What a statement's plan knows about the form of a bound word, so that a
// handler reading the word's value need not read its text again.
#pragma once
#include <cstdint>

#include "core/dictionary.h"

namespace raku {

struct ArgHint {
  enum Form : std::uint8_t {
    Any,     // read as written
    Number,  // a decimal number literal that reads back as itself
    Name,    // one plain word: a variable's value when it names one
  };
  Form form = Any;
  // A Number: what it reads as, and, when it is a whole number's own
  // digits, that number (a text read strictly as an integer gives the same).
  long double number = 0;
  bool wholeKnown = false;
  std::int64_t whole = 0;
  // A Name's lookup, kept while it holds.
  mutable THashRaku::Remembered lookup;
};

}  // namespace raku
