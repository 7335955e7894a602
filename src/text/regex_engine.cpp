#include "text/regex_engine.h"

#include <oniguruma.h>

#include <algorithm>

#include "base/sjis.h"

namespace raku {

namespace {

void InitializeEngine() {
  static const bool done = [] {
    OnigEncoding encodings[] = {ONIG_ENCODING_SJIS};
    onig_initialize(encodings, 1);
    return true;
  }();
  (void)done;
}

// The engine's message for a code. The message may quote a piece of the
// pattern; the engine's buffer may cut it, so a lone lead byte at its end is
// dropped rather than left to join whatever follows.
std::string EngineMessage(int code, OnigErrorInfo* info) {
  OnigUChar buffer[ONIG_MAX_ERROR_MESSAGE_LEN + 1] = {};
  int len = info ? onig_error_code_to_str(buffer, code, info) : onig_error_code_to_str(buffer, code);
  if (len < 0) len = 0;
  std::string message(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(len));
  std::size_t i = 0, lastStart = 0;
  while (i < message.size()) {
    lastStart = i;
    i += CharLen(message, i);
  }
  if (!message.empty() && CharLen(message, lastStart) == 1 && IsLeadByte(static_cast<unsigned char>(message.back())))
    message.pop_back();
  return message;
}

std::size_t Clamp(long offset, std::size_t size) {
  if (offset < 0) return 0;
  return std::min(static_cast<std::size_t>(offset), size);
}

}  // namespace

struct Regex::Impl {
  regex_t* reg = nullptr;
  // The same pattern compiled to refuse an empty match, made when first
  // needed: after an empty match the next one may not be empty at the same
  // place.
  regex_t* notEmpty = nullptr;
  OnigRegion* region = nullptr;
  std::string pattern;
  OnigOptionType options = ONIG_OPTION_NONE;

  static regex_t* Compile(const std::string& pattern, OnigOptionType options) {
    regex_t* reg = nullptr;
    const auto* p = reinterpret_cast<const OnigUChar*>(pattern.data());
    OnigErrorInfo info{};
    int rc = onig_new(&reg, p, p + pattern.size(), options, ONIG_ENCODING_SJIS, ONIG_SYNTAX_PERL, &info);
    if (rc != ONIG_NORMAL) throw RegexEngineError{EngineMessage(rc, &info)};
    return reg;
  }

  // The groups of the region, every offset clamped to the text: a text that
  // ends in a lone lead byte can make the engine report an end one byte past
  // the text.
  void ReadGroups(const std::string& text, std::size_t groupCount, std::vector<RegexSpan>& groups) const {
    groups.assign(std::max(static_cast<std::size_t>(region->num_regs), groupCount), RegexSpan{});
    for (int k = 0; k < region->num_regs; ++k) {
      if (region->beg[k] == ONIG_REGION_NOTPOS) continue;
      RegexSpan& s = groups[static_cast<std::size_t>(k)];
      s.begin = Clamp(region->beg[k], text.size());
      s.end = std::max(s.begin, Clamp(region->end[k], text.size()));
      s.matched = true;
    }
  }
};

Regex::Regex(const RegexCommand& cmd) : impl_(std::make_unique<Impl>()) {
  InitializeEngine();
  OnigOptionType options = ONIG_OPTION_NONE;
  if (cmd.ignoreCase) options |= ONIG_OPTION_IGNORECASE;
  if (cmd.multiLine) options |= ONIG_OPTION_NEGATE_SINGLELINE;  // Perl's m: ^ and $ at lines
  if (cmd.singleLine) options |= ONIG_OPTION_MULTILINE;         // Perl's s: "." takes a line feed
  if (cmd.extended) options |= ONIG_OPTION_EXTEND;
  impl_->pattern = cmd.pattern;
  impl_->options = options;
  impl_->reg = Impl::Compile(cmd.pattern, options);
  impl_->region = onig_region_new();
}

Regex::~Regex() {
  if (impl_->region) onig_region_free(impl_->region, 1);
  if (impl_->reg) onig_free(impl_->reg);
  if (impl_->notEmpty) onig_free(impl_->notEmpty);
}

int Regex::GroupCount() const { return onig_number_of_captures(impl_->reg); }

bool Regex::Search(const std::string& text, std::size_t from, std::vector<RegexSpan>& groups) const {
  groups.clear();
  if (from > text.size()) return false;
  const auto* start = reinterpret_cast<const OnigUChar*>(text.c_str());
  const OnigUChar* end = start + text.size();
  int rc = onig_search(impl_->reg, start, end, start + from, end, impl_->region, ONIG_OPTION_NONE);
  if (rc == ONIG_MISMATCH) return false;
  if (rc < 0) throw RegexEngineError{EngineMessage(rc, nullptr)};
  impl_->ReadGroups(text, static_cast<std::size_t>(GroupCount()) + 1, groups);
  return groups[0].matched;
}

bool Regex::MatchNotEmptyAt(const std::string& text, std::size_t at, std::vector<RegexSpan>& groups) const {
  groups.clear();
  if (at >= text.size()) return false;
  if (!impl_->notEmpty) impl_->notEmpty = Impl::Compile(impl_->pattern, impl_->options | ONIG_OPTION_FIND_NOT_EMPTY);
  const auto* start = reinterpret_cast<const OnigUChar*>(text.c_str());
  const OnigUChar* end = start + text.size();
  int rc = onig_match(impl_->notEmpty, start, end, start + at, impl_->region, ONIG_OPTION_NONE);
  if (rc == ONIG_MISMATCH) return false;
  if (rc < 0) throw RegexEngineError{EngineMessage(rc, nullptr)};
  impl_->ReadGroups(text, static_cast<std::size_t>(GroupCount()) + 1, groups);
  return groups[0].matched && groups[0].end > groups[0].begin;
}

namespace {

// The next match at or after `from`; after an empty match at `from` (when
// `afterEmpty`) one there must not be empty: the search then takes a
// non-empty match there, or goes on one character further.
bool NextMatch(const Regex& re, const std::string& text, std::size_t from, bool afterEmpty,
               std::vector<RegexSpan>& groups) {
  if (afterEmpty) {
    if (re.MatchNotEmptyAt(text, from, groups)) return true;
    if (from >= text.size()) return false;
    from += CharLen(text, from);
  }
  return re.Search(text, from, groups);
}

}  // namespace

std::vector<std::string> RegexMatchGroups(const Regex& re, const std::string& text) {
  std::vector<RegexSpan> groups;
  std::vector<std::string> out;
  if (!re.Search(text, 0, groups)) return out;
  for (const RegexSpan& s : groups) out.emplace_back(SpanText(text, s));
  return out;
}

std::vector<std::string> RegexSplit(const Regex& re, const std::string& text) {
  std::vector<std::string> pieces;
  std::vector<RegexSpan> groups;
  std::size_t s = 0;  // start of the piece being read
  std::size_t bytes = 0;
  bool split = false;
  while (s < text.size()) {
    // A match must end beyond the piece's start: an empty one there does not
    // count.
    if (!re.Search(text, s, groups)) break;
    if (groups[0].end == s && !NextMatch(re, text, s, true, groups)) break;
    pieces.emplace_back(text.substr(s, groups[0].begin - s));
    for (std::size_t k = 1; k < groups.size(); ++k) pieces.emplace_back(SpanText(text, groups[k]));
    // Each piece is later written with a line break: empty pieces still cost.
    bytes += groups[0].begin - s + 2 * groups.size();
    for (std::size_t k = 1; k < groups.size(); ++k) bytes += groups[k].end - groups[k].begin;
    if (bytes > kMaxRegexResultBytes) throw RegexTooLarge{};
    s = groups[0].end;
    split = true;
  }
  if (s < text.size() || split) pieces.emplace_back(text.substr(s));
  return pieces;
}

bool RegexSubstitute(const Regex& re, const std::string& text, const std::vector<ReplacementPart>& replacement,
                     bool global, std::string& out) {
  out.clear();
  std::vector<RegexSpan> groups;
  std::size_t copied = 0;  // the text before this is in `out`
  std::size_t from = 0;
  bool afterEmpty = false;
  bool any = false;
  while (NextMatch(re, text, from, afterEmpty, groups)) {
    any = true;
    const RegexSpan& whole = groups[0];
    out.append(text, copied, whole.begin - copied);
    for (const ReplacementPart& part : replacement) {
      if (part.group < 0) {
        out += part.text;
      } else if (static_cast<std::size_t>(part.group) < groups.size()) {
        out += SpanText(text, groups[static_cast<std::size_t>(part.group)]);
      }
    }
    copied = whole.end;
    if (out.size() > kMaxRegexResultBytes) throw RegexTooLarge{};
    if (!global) break;
    from = whole.end;
    afterEmpty = whole.end == whole.begin;
  }
  out.append(text, copied, std::string::npos);
  return any;
}

}  // namespace raku
