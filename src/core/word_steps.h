// What the statement reader does with a word it has read, decided from the
// word and the text after it alone. The reader and the statement plans both
// ask here, so the two readings of a statement cannot drift apart.
#pragma once
#include <string_view>

namespace raku {

enum class WordStep {
  Assign,    // "=" follows: an assignment
  Concat,    // "&" follows: a concatenation chain
  Owner,     // ends in の: binds to the word after it
  Topic,     // ends in は: "Aは ..." assigns the rest of the statement
  Times,     // ends in 回: a count loop
  Choice,    // ends in の時: a choice of 条件分岐
  TeForm,    // ends in て: runs at once when it names a command (else the later steps)
  Head,      // もし, 繰り返す, 反復, ループ: reads its own block
  Call,      // "(" follows: name(...) when it names a command
  Argument,  // an argument word, or the command ending the statement
};

// The first steps, in the reader's order; Argument here means "none of
// them": the later steps decide.
WordStep EarlyWordStep(std::string_view word, const char* next);
// The steps after the て form.
WordStep LateWordStep(std::string_view word, const char* next);

}  // namespace raku
