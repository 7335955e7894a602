#include "text/wildcard.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/errors.h"
#include "base/sjis.h"

namespace raku {

namespace {

constexpr std::size_t kUnknown = std::numeric_limits<std::size_t>::max();

// The code of the first character of a text: lead * 256 + trail, or the byte.
unsigned FirstCode(std::string_view s) {
  if (s.empty()) return 0;
  if (CharLen(s, 0) == 2) return CharCode(s, 0);
  return static_cast<unsigned char>(s[0]);
}

}  // namespace

// ---- elements

// A character: matches an element whose text is the same character.
class TWChar : public TWSeq {
 public:
  TWChar(TWString& owner, std::string text) : TWSeq(owner), text_(std::move(text)) {}
  bool Match(TWString& subject) override {
    TWSeq* e = subject.Take();
    return e && e->Text() == text_;
  }
  std::string_view Text() const override { return text_; }

 private:
  std::string text_;
};

// "?": any one element. At the end it still matches (the cursor goes one step
// past the end, so a whole-text match fails afterwards).
class TWQuestion : public TWSeq {
 public:
  using TWSeq::TWSeq;
  bool Match(TWString& subject) override {
    subject.Take();
    return true;
  }
  std::string_view Text() const override { return "?"; }
};

// "#": one element that begins with a digit.
class TWNumber : public TWSeq {
 public:
  using TWSeq::TWSeq;
  bool Match(TWString& subject) override {
    TWSeq* e = subject.Take();
    if (!e) return false;
    std::string_view t = e->Text();
    return !t.empty() && t[0] >= '0' && t[0] <= '9';
  }
  std::string_view Text() const override { return "#"; }
};

// "(": the pick-up starts at the subject's position.
class TWPickupFrom : public TWSeq {
 public:
  using TWSeq::TWSeq;
  bool Match(TWString& subject) override {
    Owner.PickupStart = subject.Cursor;
    return true;
  }
  std::string_view Text() const override { return "("; }
};

// ")": records the text since "(" (once for each stretch of the subject).
class TWPickupTo : public TWSeq {
 public:
  using TWSeq::TWSeq;
  bool Match(TWString& subject) override {
    Owner.RecordPickup(subject);
    return true;
  }
  std::string_view Text() const override { return ")"; }
};

// "*": the shortest run after which the rest of the pattern matches.
class TWAsterisk : public TWSeq {
 public:
  using TWSeq::TWSeq;
  bool Match(TWString& subject) override {
    TWString& p = Owner;
    const std::size_t after = p.Cursor;  // the element after "*"
    const std::size_t end = subject.Count();
    if (after == p.Count()) {
      subject.Cursor = std::max(subject.Cursor, end);
      return true;
    }
    if (after + 1 == p.Count() && dynamic_cast<TWPickupTo*>(p.ElementAt(after))) {
      subject.Cursor = std::max(subject.Cursor, end);
      p.RecordPickup(subject);
      return true;
    }
    // Try the rest at each position, shortest run first, without recording
    // pick-ups; then let the main loop match the rest again from the position
    // found, recording them. The outcome of a trial depends only on the
    // position, so positions at or after one from which this "*" already
    // failed in this match need not be tried again, and the position found
    // for the same start is found again at once (the main loop's second
    // pass comes here with the start of the trial that just succeeded).
    const std::size_t from = subject.Cursor;
    TWString::StarMemo& memo = p.MemoOf(after - 1);
    if (memo.lastFrom == from) {
      p.Cursor = after;
      subject.Cursor = memo.lastFound;
      return true;
    }
    std::size_t& failFrom = memo.failFrom;
    const std::size_t last = failFrom == kUnknown ? end : std::min(end, failFrom - 1);
    const bool savedOn = p.PickupOn;
    const std::size_t savedStart = p.PickupStart;
    p.PickupOn = false;
    std::size_t found = kUnknown;
    if (failFrom == kUnknown || from < failFrom) {
      // Each "*" of the rest tries within this trial: a pattern of thousands
      // of them would nest that deep.
      TWString::TrialDepth depth(p);
      for (std::size_t i = from; i <= last; ++i) {
        subject.Cursor = i;
        if (p.RunFrom(after, subject)) {
          found = i;
          break;
        }
      }
    }
    p.PickupOn = savedOn;
    p.PickupStart = savedStart;
    if (found == kUnknown) {
      failFrom = std::min(failFrom, from);
      return false;
    }
    memo.lastFrom = from;
    memo.lastFound = found;
    p.Cursor = after;
    subject.Cursor = found;
    return true;
  }
  std::string_view Text() const override { return "*"; }
};

// "[...]": a character class, a run of class characters, or alternatives.
class TWKakko : public TWSeq {
 public:
  enum Mode { One = 0, ZeroOrMore = 1, OneOrMore = 2, Alternatives = 3 };
  struct Range {
    unsigned low, high;
  };

  TWKakko(TWString& owner, std::string text, bool negated, Mode mode, std::vector<Range> ranges,
          std::vector<std::string> alternatives)
      : TWSeq(owner),
        text_(std::move(text)),
        negated_(negated),
        mode_(mode),
        ranges_(std::move(ranges)),
        alternatives_(std::move(alternatives)) {
    // The longest alternative is tried first (equal lengths in written order),
    // so [=ab|abc] takes abc where both would match.
    std::stable_sort(alternatives_.begin(), alternatives_.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  }

  bool Match(TWString& subject) override {
    switch (mode_) {
      case One: {
        TWSeq* e = subject.Take();
        return e && InClass(e->Text());
      }
      case ZeroOrMore:
      case OneOrMore:
        return MatchRun(subject);
      case Alternatives:
        return MatchAlternative(subject);
    }
    return false;
  }
  std::string_view Text() const override { return text_; }

 private:
  bool InClass(std::string_view element) const {
    if (element.empty()) return false;
    unsigned code = FirstCode(element);
    bool in = std::any_of(ranges_.begin(), ranges_.end(),
                          [code](const Range& r) { return code >= r.low && code <= r.high; });
    return in != negated_;
  }

  bool MatchRun(TWString& subject) {
    // The run stops before the literal character that follows the group
    // (one "(" or ")" between them is skipped); nothing else may follow.
    TWString& p = Owner;
    std::size_t k = p.Cursor;
    TWSeq* next = p.ElementAt(k);
    if (next && (dynamic_cast<TWPickupFrom*>(next) || dynamic_cast<TWPickupTo*>(next))) next = p.ElementAt(k + 1);
    if (next && !dynamic_cast<TWChar*>(next)) Fail(Msg::WildRepeatFollower);
    std::size_t taken = 0;
    while (TWSeq* e = subject.ElementAt(subject.Cursor)) {
      if (next && e->Text() == next->Text()) break;
      if (!InClass(e->Text())) break;
      ++subject.Cursor;
      ++taken;
    }
    return mode_ == ZeroOrMore || taken > 0;
  }

  bool MatchAlternative(TWString& subject) {
    for (const std::string& alt : alternatives_) {
      std::size_t pos = subject.Cursor;
      bool same = true;
      for (std::size_t i = 0; i < alt.size() && same;) {
        std::size_t len = CharLen(alt, i);
        TWSeq* e = subject.ElementAt(pos++);
        same = e && e->Text() == std::string_view(alt).substr(i, len);
        i += len;
      }
      if (same) {
        subject.Cursor = pos;
        return true;
      }
    }
    return false;
  }

  std::string text_;
  bool negated_;
  Mode mode_;
  std::vector<Range> ranges_;
  std::vector<std::string> alternatives_;
};

// ---- TWString

TWString::TWString(std::string_view text, Source source) {
  Read(text, source);
  memo_.assign(elems_.size(), StarMemo());
}

void TWString::Read(std::string_view text, Source source) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = CharLen(text, i);
    if (len == 2) {
      elems_.push_back(std::make_unique<TWChar>(*this, std::string(text.substr(i, 2))));
      i += 2;
      continue;
    }
    char c = text[i];
    switch (c) {
      case '#': elems_.push_back(std::make_unique<TWNumber>(*this)); break;
      case '?': elems_.push_back(std::make_unique<TWQuestion>(*this)); break;
      case '*': elems_.push_back(std::make_unique<TWAsterisk>(*this)); break;
      case '(': elems_.push_back(std::make_unique<TWPickupFrom>(*this)); break;
      case ')': elems_.push_back(std::make_unique<TWPickupTo>(*this)); break;
      case '[':
        i = ReadClass(text, i, source);
        continue;
      case '\\':
        if (source == Source::Pattern && i + 1 < text.size()) {
          std::size_t nlen = CharLen(text, i + 1);
          std::string_view next = text.substr(i + 1, nlen);
          if (next == "n") {
            elems_.push_back(std::make_unique<TWChar>(*this, "\r"));
            elems_.push_back(std::make_unique<TWChar>(*this, "\n"));
          } else if (next == "t") {
            elems_.push_back(std::make_unique<TWChar>(*this, "\t"));
          } else {
            elems_.push_back(std::make_unique<TWChar>(*this, std::string(next)));
          }
          i += 1 + nlen;
          continue;
        }
        elems_.push_back(std::make_unique<TWChar>(*this, "\\"));
        break;
      default:
        elems_.push_back(std::make_unique<TWChar>(*this, std::string(1, c)));
        break;
    }
    ++i;
  }
}

// Reads "[...]" starting at text[i] == '['; returns the position after it.
std::size_t TWString::ReadClass(std::string_view text, std::size_t i, Source source) {
  const std::size_t start = i;
  std::size_t j = i + 1;
  bool negated = false;
  if (j < text.size() && text[j] == '!') {
    negated = true;
    ++j;
  }
  TWKakko::Mode mode = TWKakko::One;
  if (j < text.size()) {
    if (text[j] == '*') mode = TWKakko::ZeroOrMore;
    if (text[j] == '+') mode = TWKakko::OneOrMore;
    if (text[j] == '=') mode = TWKakko::Alternatives;
    if (mode != TWKakko::One) ++j;
  }
  std::vector<TWKakko::Range> ranges;
  std::vector<std::string> alternatives;
  if (mode == TWKakko::Alternatives) {
    std::size_t close = FindAtBoundary(text, "]", j);
    if (close == std::string_view::npos) close = text.size();
    std::size_t from = j;
    for (;;) {
      std::size_t bar = FindAtBoundary(text.substr(0, close), "|", from);
      if (bar == std::string_view::npos) {
        alternatives.emplace_back(text.substr(from, close - from));
        break;
      }
      alternatives.emplace_back(text.substr(from, bar - from));
      from = bar + 1;
    }
    j = std::min(close + 1, text.size());
  } else {
    // One character of the class as a range of codes; "\n" is LF to CR.
    auto readOne = [&](std::size_t& k) -> TWKakko::Range {
      if (text[k] == '\\') {
        if (k + 1 < text.size() && text[k + 1] == 'n') {
          k += 2;
          return {10, 13};
        }
        if (k + 1 < text.size() && text[k + 1] == 't') {
          k += 2;
          return {9, 9};
        }
        // In a subject a backslash is an ordinary character.
        if (source == Source::Pattern) Fail(Msg::WildBracketBackslash);
        ++k;
        return {'\\', '\\'};
      }
      std::size_t len = CharLen(text, k);
      unsigned code = len == 2 ? CharCode(text, k) : static_cast<unsigned char>(text[k]);
      k += len;
      return {code, code};
    };
    while (j < text.size() && text[j] != ']') {
      TWKakko::Range r = readOne(j);
      if (j + 1 < text.size() && text[j] == '-' && text[j + 1] != ']') {
        ++j;
        TWKakko::Range second = readOne(j);
        r = {std::min(r.low, second.low), std::max(r.high, second.high)};
      }
      ranges.push_back(r);
    }
    if (j < text.size()) ++j;  // the "]"
  }
  elems_.push_back(std::make_unique<TWKakko>(*this, std::string(text.substr(start, j - start)), negated, mode,
                                             std::move(ranges), std::move(alternatives)));
  return j;
}

TWString::TrialDepth::TrialDepth(TWString& p) : p_(p) {
  if (p_.trialDepth_ >= 1000) Fail(Msg::NestTooDeep);
  ++p_.trialDepth_;
}

TWSeq* TWString::Take() {
  TWSeq* e = ElementAt(Cursor);
  ++Cursor;
  return e;
}

std::string TWString::TextOf(std::size_t from, std::size_t to) const {
  to = std::min(to, elems_.size());
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += elems_[i]->Text();
  return out;
}

void TWString::RecordPickup(const TWString& subject) {
  if (!PickupOn || static_cast<long long>(subject.Cursor) <= LastPickupEnd) return;
  Pickups.push_back(subject.TextOf(PickupStart, subject.Cursor));
  LastPickupEnd = static_cast<long long>(subject.Cursor);
}

bool TWString::RunFrom(std::size_t k, TWString& subject) {
  Cursor = k;
  while (Cursor < elems_.size()) {
    TWSeq* e = elems_[Cursor++].get();
    if (!e->Match(subject)) return false;
  }
  return !whole_ || subject.Cursor == subject.Count();
}

bool TWString::MatchAgainst(TWString& subject, bool whole) {
  whole_ = whole;
  subject.Cursor = 0;
  PickupOn = true;
  Pickups.clear();
  PickupStart = 0;
  LastPickupEnd = -1;
  std::fill(memo_.begin(), memo_.end(), StarMemo());
  return RunFrom(0, subject);
}

bool TWString::MatchesWhole(std::string_view text) {
  TWString subject(text, Source::Subject);
  return MatchAgainst(subject, true);
}

// ---- functions

bool WildMatch(std::string_view pattern, std::string_view text) {
  TWString p(pattern, TWString::Source::Pattern);
  return p.MatchesWhole(text);
}

WildPrefix WildMatchPrefix(std::string_view pattern, std::string_view text) {
  TWString p(pattern, TWString::Source::Pattern);
  TWString s(text, TWString::Source::Subject);
  WildPrefix result;
  if (!p.MatchAgainst(s, false)) {
    result.rest = std::string(text);
    return result;
  }
  result.matched = true;
  result.part = s.TextOf(0, s.Cursor);
  result.rest = s.TextOf(s.Cursor, s.Count());
  result.pickups = std::move(p.Pickups);
  return result;
}

bool HasWildcard(std::string_view text, bool bracket) {
  if (text.find_first_of("*?") != std::string_view::npos) return true;
  return bracket && FindAtBoundary(text, "[") != std::string_view::npos;
}

}  // namespace raku
