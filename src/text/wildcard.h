// The wildcard matcher. A pattern and the text it is matched against are both
// read into a TWString, an array of elements (one character each, or one
// wildcard), so matching works on characters, never on bytes of a
// double-byte character.
//
//   ?       any one character          #       one character starting with 0-9
//   *       any run, shortest first    \x      the character x; \n is CR LF, \t TAB
//   [a-z]   one character of a class   [!a-z]  one character not in it
//   [*a-z]  a run of class characters (zero or more), up to the literal after it
//   [+a-z]  the same, at least one     [=ab|cd] one of the alternatives
//   (...)   picks up the text it encloses
//
// WildMatch tests a whole text (file-name filters, table searches);
// WildMatchPrefix matches at the start of a text and returns the matched part
// (マッチ). Errors in a pattern throw EPlain with the message.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace raku {

class TWString;

// One element of a TWString.
class TWSeq {
 public:
  explicit TWSeq(TWString& owner) : Owner(owner) {}
  virtual ~TWSeq() = default;
  TWSeq(const TWSeq&) = delete;
  TWSeq& operator=(const TWSeq&) = delete;

  // Advances over the subject from its cursor; false when this element does
  // not match there. Called on the elements of a pattern only.
  virtual bool Match(TWString& subject) = 0;
  // The element as written: the character, the wildcard, "[...]".
  virtual std::string_view Text() const = 0;

 protected:
  TWString& Owner;
};

class TWString {
 public:
  enum class Source {
    Pattern,  // backslash escapes and wildcards are read
    Subject,  // a text to match: a backslash is an ordinary character
  };
  // Throws EPlain for a bad escape inside "[ ]" of a pattern.
  TWString(std::string_view text, Source source);
  TWString(const TWString&) = delete;
  TWString& operator=(const TWString&) = delete;

  std::size_t Count() const { return elems_.size(); }
  TWSeq* ElementAt(std::size_t i) const { return i < elems_.size() ? elems_[i].get() : nullptr; }
  // The next element, or nullptr at the end; the cursor moves on either way.
  TWSeq* Take();
  // The text of elements [from, to), both limited to the end.
  std::string TextOf(std::size_t from, std::size_t to) const;

  // Matches this pattern against `subject` from its start. `whole`: the
  // subject must be used up exactly. Afterwards subject.Cursor is the end of
  // the matched part and Pickups hold the picked-up texts in order.
  bool MatchAgainst(TWString& subject, bool whole);
  // A pattern compiled once and tested against many texts.
  bool MatchesWhole(std::string_view text);

  // Matching state (the cursor of a subject is its position).
  std::size_t Cursor = 0;
  bool PickupOn = true;
  std::vector<std::string> Pickups;
  std::size_t PickupStart = 0;
  long long LastPickupEnd = -1;

  // Used by the elements.
  bool RunFrom(std::size_t k, TWString& subject);
  void RecordPickup(const TWString& subject);
  // What the "*" at pattern index k has found out in the current match:
  // from `failFrom` on (and any later start) it fails; started at
  // `lastFrom`, its run ended at `lastFound`. SIZE_MAX when unknown.
  struct StarMemo {
    std::size_t failFrom = static_cast<std::size_t>(-1);
    std::size_t lastFrom = static_cast<std::size_t>(-1);
    std::size_t lastFound = 0;
  };
  StarMemo& MemoOf(std::size_t k) { return memo_[k]; }
  // Counts the nested trials of "*" while it lives; too many fail with
  // "入れ子が深すぎます。".
  class TrialDepth {
   public:
    explicit TrialDepth(TWString& p);
    ~TrialDepth() { --p_.trialDepth_; }
    TrialDepth(const TrialDepth&) = delete;
    TrialDepth& operator=(const TrialDepth&) = delete;

   private:
    TWString& p_;
  };

 private:
  void Read(std::string_view text, Source source);
  std::size_t ReadClass(std::string_view text, std::size_t i, Source source);

  std::vector<std::unique_ptr<TWSeq>> elems_;
  std::vector<StarMemo> memo_;
  bool whole_ = false;
  int trialDepth_ = 0;
};

// True when `pattern` matches the whole of `text`.
bool WildMatch(std::string_view pattern, std::string_view text);

struct WildPrefix {
  bool matched = false;
  std::string part;                  // the matched part ("" when nothing matched)
  std::string rest;                  // the text after it (the whole text when nothing matched)
  std::vector<std::string> pickups;  // the texts of "( )", in order
};
// Matches `pattern` at the start of `text`.
WildPrefix WildMatchPrefix(std::string_view pattern, std::string_view text);

// True when the text holds a character that makes it a wildcard pattern for
// the table searches: "*", "?" and, when `bracket`, "[" (as a character, not
// the second byte of one).
bool HasWildcard(std::string_view text, bool bracket);

}  // namespace raku
