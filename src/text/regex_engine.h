// Regular expressions on Shift-JIS text through Oniguruma (its SJIS encoding
// and Perl syntax): texts are matched as they are, by characters, never
// converted. On top of the compiled expression: the first match with its
// groups, Perl's split and substitution.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/regex_command.h"

namespace raku {

// An error of the engine (a bad pattern, a match that gave up), with the
// engine's message in ASCII or Shift-JIS.
struct RegexEngineError {
  std::string message;
};

// A result (substituted text, pieces) would grow beyond kMaxRegexResultBytes.
struct RegexTooLarge {};
inline constexpr std::size_t kMaxRegexResultBytes = std::size_t{1} << 30;

// Where a group matched, in bytes of the text; `matched` is false for a
// group that took no part in the match.
struct RegexSpan {
  std::size_t begin = 0, end = 0;
  bool matched = false;
};

class Regex {
 public:
  // Compiles the pattern of an m or s command with its flags. Throws
  // RegexEngineError.
  explicit Regex(const RegexCommand& cmd);
  ~Regex();
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // Number of parenthesised groups.
  int GroupCount() const;

  // The first match starting at or after byte `from`; groups[0] is the whole
  // match. Every offset lies within the text. Takes a std::string so that a
  // NUL stands after the last byte. Throws RegexEngineError when the engine
  // gives up (its retry limit).
  bool Search(const std::string& text, std::size_t from, std::vector<RegexSpan>& groups) const;

  // A match of some length starting exactly at byte `at`, the engine
  // backtracking past empty ones (as Perl does after an empty match).
  bool MatchNotEmptyAt(const std::string& text, std::size_t at, std::vector<RegexSpan>& groups) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The text of a group, empty for one that took no part.
inline std::string_view SpanText(const std::string& text, const RegexSpan& s) {
  return s.matched ? std::string_view(text).substr(s.begin, s.end - s.begin) : std::string_view();
}

// The whole match and every group, or nothing when there is no match.
std::vector<std::string> RegexMatchGroups(const Regex& re, const std::string& text);

// Perl's split without a limit: the pieces between matches, with the
// captured groups of each match after the piece before it; a leading empty
// piece only when a match of some length is at the start; an empty piece
// after a match at the end; no piece for an empty text. Throws RegexTooLarge
// when the pieces, each with a line break, would pass the limit.
std::vector<std::string> RegexSplit(const Regex& re, const std::string& text);

// Replaces the first match (every match when `global`) by the replacement.
// As in Perl, a match after an empty one may not be empty at the same place:
// a match of some length there, or the search goes on one character
// further. False when nothing matched (`out` is then the text). Throws
// RegexTooLarge when the new text would pass the limit.
bool RegexSubstitute(const Regex& re, const std::string& text, const std::vector<ReplacementPart>& replacement,
                     bool global, std::string& out);

}  // namespace raku
