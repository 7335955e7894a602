#include "core/word_steps.h"

#include <string>

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/chars.h"
#include "core/dictionary.h"

namespace raku {

WordStep EarlyWordStep(std::string_view word, const char* next) {
  static const std::string& kNo = Sj("の");
  static const std::string& kHa = Sj("は");
  static const std::string& kKai = Sj("回");
  static const std::string& kNoToki = Sj("の時");
  static const std::string& kTe = Sj("て");
  const char* p = next;
  SkipSeparators(p);
  if (*p == '=' && p[1] != '=') return WordStep::Assign;
  if (*p == '&' && p[1] != '&') return WordStep::Concat;
  // Every particle check below looks at the last character; a word that
  // ends in a single-byte character can only go on to the later steps.
  if (word.size() < 2) return WordStep::Argument;
  bool noToki = EndsWithChar(word, kNoToki);
  if (!noToki && EndsWithChar(word, kNo)) return WordStep::Owner;
  if (EndsWithChar(word, kHa)) return WordStep::Topic;
  if (EndsWithChar(word, kKai) && word.size() > kKai.size()) return WordStep::Times;
  if (noToki) return WordStep::Choice;
  if (EndsWithChar(word, kTe)) return WordStep::TeForm;
  return WordStep::Argument;
}

WordStep LateWordStep(std::string_view word, const char* next) {
  static const std::string& kMoshi = Sj("もし");
  static const std::string& kRepeat = Sj("繰返");
  static const std::string& kEach = Sj("反復");
  static const std::string& kLoop = Sj("ループ");
  // Only a word that begins as one of the heads can strip down to it.
  auto mayBeHead = [&](const std::string& head) {
    return word.compare(0, 2, std::string_view(head).substr(0, 2)) == 0;
  };
  bool head = word == kMoshi;
  if (!head && (mayBeHead(kRepeat) || mayBeHead(kEach) || mayBeHead(kLoop))) {
    std::string stripped = StripOkurigana(word);
    head = stripped == kRepeat || stripped == kEach || stripped == kLoop;
  }
  if (head) return WordStep::Head;
  if (*next == '(') return WordStep::Call;
  return WordStep::Argument;
}

}  // namespace raku
