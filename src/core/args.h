// The one way a command handler reads its arguments. The dispatcher has
// bound the words to the command's slots (particles removed); the handler
// asks for slot i as a value, a number or the raw text.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/arg_hint.h"
#include "core/dictionary.h"

namespace raku {

class TRakuBase;

class Args {
 public:
  // `hints`, when given, holds one entry per word: what a statement's plan
  // already knows about the word's form.
  Args(TRakuBase& r, std::vector<std::string> words, bool omitted, const ArgHint* hints = nullptr);
  // The words of a statement's plan, read in place: they outlive the call.
  Args(TRakuBase& r, const std::vector<std::string>* planned, bool omitted, const ArgHint* hints);
  ~Args() {
    if (owned_.capacity() != 0) KeepSpareWords(std::move(owned_));
  }
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;

  // An empty word list with room, kept from an earlier command's arguments:
  // a statement's words are bound into it without a new allocation.
  static std::vector<std::string> SpareWords();
  // Gives a word list back to the spares (emptied, when it is not too big).
  static void KeepSpareWords(std::vector<std::string>&& words);

  std::size_t Count() const { return words_.size(); }
  // The word as written (unevaluated), e.g. a label name.
  const std::string& Raw(std::size_t i) const;
  // The word is a literal as written ("…" or `…`), not a name.
  bool RawIsLiteral(std::size_t i) const {
    const std::string& w = Raw(i);
    return !w.empty() && (w[0] == '"' || w[0] == '`');
  }
  // The evaluated value; Type() then tells its type text.
  std::string Text(std::size_t i);
  // Text(i) by reference, without a copy of a variable's text: valid until
  // the next reading of an argument or anything else that may run code.
  const std::string& TextRef(std::size_t i) {
    if (THashNode* n = HintedVariable(i)) {
      TakeTypeOf(n->Info);
      return n->Value();
    }
    kept_ = Text(i);
    return kept_;
  }
  // Reading slot i runs no code and reports nothing: a number literal, or a
  // name that names a variable now.
  bool ReadsPlainly(std::size_t i) { return NumberHint(i) || HintedVariable(i); }
  long double Number(std::size_t i);
  // Truncated toward zero.
  std::int64_t Int(std::size_t i);
  // When slot i names a variable that holds a whole number whose digits
  // are not written yet (a loop's counter, a sum), or is a literal of plain
  // digits: that number, the types set as Text would set them. Its text
  // would be just those digits, so a handler reading a number need not
  // write and read them.
  std::optional<std::int64_t> KnownWholeNumber(std::size_t i) {
    if (const ArgHint* hint = NumberHint(i)) {
      if (!hint->wholeKnown) return std::nullopt;
      TakeNumberType();
      return hint->whole;
    }
    THashNode* n = HintedVariable(i);
    std::int64_t whole;
    if (!n || !n->KeptWholeNumber(whole)) return std::nullopt;
    TakeTypeOf(n->Info);
    return whole;
  }
  const std::string& Type() const {
    if (letter_) {
      type_.assign(1, letter_);
      letter_ = '\0';
    }
    return type_;
  }
  // The word the raw word of slot i names (THashRaku::FindAny, exact name),
  // or null; kept in the statement's plan while it holds.
  THashNode* FindNamed(std::size_t i);
  // The first argument was left out and "それ" stands in its place.
  bool Omitted() const { return omitted_; }

 private:
  // Sets the value's type, and Type(), to the type letter of `info`.
  void TakeTypeOf(std::string_view info) {
    if (char c = TypeLetterCharOf(info)) {
      SetTypeLetter(valueType_, c);
      letter_ = c;
    } else {
      valueType_.clear();
      type_.clear();
      letter_ = '\0';
    }
  }
  void TakeNumberType() {
    SetTypeLetter(valueType_, 'e');
    letter_ = 'e';
  }
  // Slot i's hint when the plan knows its word as a number literal, or as
  // one plain name; null otherwise.
  const ArgHint* NumberHint(std::size_t i) const {
    return hints_ && i < words_.size() && hints_[i].form == ArgHint::Number ? &hints_[i] : nullptr;
  }
  const ArgHint* NameHint(std::size_t i) const {
    return hints_ && i < words_.size() && hints_[i].form == ArgHint::Name ? &hints_[i] : nullptr;
  }
  // The variable slot i's word names now, when the plan knows the word as
  // one plain name; null otherwise.
  THashNode* HintedVariable(std::size_t i) {
    const ArgHint* hint = NameHint(i);
    if (!hint) return nullptr;
    THashNode* n = dictionary_.FindRemembered(hint->lookup, words_[i], false);
    return n && n->Kind == KindVariable ? n : nullptr;
  }

  TRakuBase& r_;
  // The interpreter's words and the type of the value read last (its
  // ValueType), which every read sets.
  THashRaku& dictionary_;
  std::string& valueType_;
  std::vector<std::string> owned_;
  const std::vector<std::string>& words_;
  bool omitted_;
  const ArgHint* hints_;
  // The type of the value read last: a one-letter type is kept as its
  // letter (most reads set one, few handlers ask for it), else in type_.
  mutable std::string type_;
  mutable char letter_ = '\0';
  std::string kept_;  // what TextRef gave when it had to evaluate
};

}  // namespace raku
