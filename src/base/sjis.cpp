#include "base/sjis.h"

#include <algorithm>
#include <cstring>

namespace raku {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// 1 for a byte that starts a two-byte character, as IsLeadByte says; walks
// add it instead of branching on every character.
constexpr auto kLeadStep = [] {
  struct Table {
    unsigned char step[256];
  } t{};
  for (int c = 0; c < 256; ++c) t.step[c] = IsLeadByte(static_cast<unsigned char>(c)) ? 1 : 0;
  return t;
}();

// Walks up to `chars` characters from byte offset i, not past `stop`
// (stop <= s.size()); returns the offset reached and counts the characters
// passed into `walked`. A lead byte that is the text's last byte is one
// character, as CharLen says.
std::size_t Walk(std::string_view s, std::size_t i, std::size_t stop, std::size_t chars, std::size_t& walked) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t last = s.size() - (s.empty() ? 0 : 1);  // a lead byte here is alone
  const std::size_t safeStop = std::min(stop, last);
  std::size_t n = 0;
  while (n < chars && i < safeStop) {
    i += 1u + kLeadStep.step[bytes[i]];
    ++n;
  }
  if (n < chars && i < stop) {  // the last byte, alone
    ++i;
    ++n;
  }
  walked = n;
  return i;
}

// The first occurrence of a non-empty `what` at a character start at or after
// i, where i itself is taken as a character start. The byte search runs
// ahead; the character walk follows it only as far as each candidate.
std::size_t FindFromCharStart(std::string_view text, std::string_view what, std::size_t i) {
  while (i < text.size()) {
    std::size_t pos = text.find(what, i);
    if (pos == kNone) return kNone;
    std::size_t walked;
    i = Walk(text, i, pos, kNone, walked);
    if (i == pos) return pos;
    // The candidate began inside a two-byte character: go on from the next
    // character start.
  }
  return kNone;
}

// The first character start at or after `from`.
std::size_t WalkTo(std::string_view text, std::size_t from) {
  std::size_t walked;
  return Walk(text, 0, std::min(from, text.size()), kNone, walked);
}

}  // namespace

std::size_t FindAtBoundary(std::string_view text, std::string_view what, std::size_t from) {
  if (what.empty()) return from <= text.size() ? from : kNone;
  std::size_t i = WalkTo(text, from);
  if (i + what.size() > text.size()) return kNone;
  return FindFromCharStart(text, what, i);
}

bool IsCharStart(std::string_view s, std::size_t i) {
  if (i >= s.size()) return i == s.size();
  return WalkTo(s, i) == i;
}

std::size_t CharCount(std::string_view s) {
  // A byte that cannot lead a character ends one (as a trail byte or alone),
  // so the text falls into runs of k bytes that can lead, each closed by one
  // that cannot: such a run and its closing byte are k/2 + 1 characters (its
  // bytes pair up; an odd last one pairs with the closing byte). An open run
  // at the end is (k + 1) / 2 (a lone lead byte at the end is a character).
  // Counted so, no byte waits for the one before it, as a walk does.
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t count = 0;
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::size_t lead = kLeadStep.step[bytes[i]];
    count += (1 - lead) * (run / 2 + 1);
    run = (run + 1) * lead;
  }
  return count + (run + 1) / 2;
}

std::size_t CharOffset(std::string_view s, std::size_t index) {
  std::size_t walked;
  return Walk(s, 0, s.size(), index, walked);
}

std::size_t CharIndexAt(std::string_view s, std::size_t offset) {
  std::size_t n = 0, i = 0;
  while (i < s.size()) {
    std::size_t len = CharLen(s, i);
    if (offset < i + len) return n;
    i += len;
    ++n;
  }
  return n;
}

std::size_t BoundaryAtOrBefore(std::string_view s, std::size_t limit) {
  if (limit >= s.size()) return s.size();
  std::size_t i = 0;
  while (true) {
    std::size_t len = CharLen(s, i);
    if (i + len > limit) return i;
    i += len;
  }
}

std::string_view NthChar(std::string_view s, long long n) {
  if (n < 1) return {};
  std::size_t i = CharOffset(s, static_cast<std::size_t>(n - 1));
  return i < s.size() ? CharAt(s, i) : std::string_view();
}

std::string_view CharMid(std::string_view s, long long from, long long count) {
  if (count <= 0) return {};
  long long last = from + count - 1;  // 1-based, inclusive
  if (last < 1) return {};
  if (from < 1) from = 1;
  // Scripts cut a text character by character (1, 2, 3...): the bytes
  // before the last cut's end are kept, and a text that begins with those
  // bytes has the same character starts in them, so the walk goes on from
  // there. Checking them is one memcmp; the walk is a dependent load per
  // character. About kMaxKept bytes are kept at most, so that neither the
  // memory kept nor the comparison grows with a huge text; cuts further in
  // walk on from there.
  constexpr std::size_t kMaxKept = 64 * 1024;
  struct LastCut {
    std::string prefix;
    std::size_t chars = 0;  // characters in prefix
  };
  static thread_local LastCut kept;
  const auto index = static_cast<std::size_t>(from - 1);
  std::size_t start = 0;
  std::size_t startChars = 0;
  const bool resumes = kept.chars <= index && kept.prefix.size() <= s.size() &&
                       (kept.prefix.empty() || std::memcmp(s.data(), kept.prefix.data(), kept.prefix.size()) == 0);
  if (resumes) {
    start = kept.prefix.size();
    startChars = kept.chars;
  }
  std::size_t walkedToB;
  std::size_t walkedToE;
  const std::size_t b = Walk(s, start, s.size(), index - startChars, walkedToB);
  const std::size_t e = Walk(s, b, s.size(), static_cast<std::size_t>(last - from + 1), walkedToE);
  // A lead byte that ends the text stands alone here but would pair with a
  // following byte in a longer text: keep only ends before the last byte.
  std::size_t keep = e < s.size() ? e : b < s.size() ? b : start;
  std::size_t keepChars = startChars + (keep == start ? 0 : walkedToB + (keep == e ? walkedToE : 0));
  if (keep > kMaxKept) {
    std::size_t walked = 0;
    keep = start < kMaxKept ? Walk(s, start, kMaxKept, kNone, walked) : start;
    keepChars = startChars + walked;
  }
  if (keep != start || !resumes) {
    if (resumes)
      kept.prefix.append(s.data() + start, keep - start);
    else
      kept.prefix.assign(s.data(), keep);
    kept.chars = keepChars;
  }
  return s.substr(b, e - b);
}

std::string_view CharLeft(std::string_view s, long long n) {
  if (n <= 0) return {};
  return s.substr(0, CharOffset(s, static_cast<std::size_t>(n)));
}

std::string_view CharRight(std::string_view s, long long n) {
  if (n <= 0) return {};
  std::size_t count = CharCount(s);
  if (static_cast<unsigned long long>(n) >= count) return s;
  return s.substr(CharOffset(s, count - static_cast<std::size_t>(n)));
}

std::size_t BytePos(std::string_view needle, std::string_view text, long long start) {
  if (needle.empty() || needle.size() > text.size()) return 0;
  std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
  if (from >= text.size()) return 0;
  std::size_t pos = FindAtBoundary(text, needle, from);
  return pos == kNone ? 0 : pos + 1;
}

std::size_t CountOccurrences(std::string_view text, std::string_view word) {
  if (word.empty()) return 0;
  std::size_t n = 0;
  for (std::size_t i = FindFromCharStart(text, word, 0); i != kNone; i = FindFromCharStart(text, word, i)) {
    ++n;
    i += word.size();
  }
  return n;
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view repl) {
  if (find.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t done = 0;
  for (std::size_t pos = FindFromCharStart(text, find, 0); pos != kNone; pos = FindFromCharStart(text, find, done)) {
    out.append(text.substr(done, pos - done));
    out.append(repl);
    done = pos + find.size();
  }
  out.append(text.substr(done));
  return out;
}

std::string ReplaceNth(std::string_view text, std::string_view find, std::string_view repl, long long n) {
  if (find.empty() || n < 1) return std::string(text);
  std::size_t pos = FindFromCharStart(text, find, 0);
  for (long long k = 1; k < n && pos != kNone; ++k) pos = FindFromCharStart(text, find, pos + find.size());
  if (pos == kNone) return std::string(text);
  std::string out(text.substr(0, pos));
  out.append(repl);
  out.append(text.substr(pos + find.size()));
  return out;
}

CutPieces CutAt(std::string_view delimiter, std::string_view text) {
  std::size_t pos = delimiter.empty() ? kNone : FindFromCharStart(text, delimiter, 0);
  if (pos == kNone) return {std::string(text), std::string()};
  return {std::string(text.substr(0, pos)), std::string(text.substr(pos + delimiter.size()))};
}

std::string ReadUntil(std::string_view delimiter, std::string_view text, std::size_t& cursor) {
  std::size_t from = std::min(cursor, text.size());
  std::size_t pos = delimiter.empty() ? kNone : FindFromCharStart(text, delimiter, from);
  if (pos == kNone) {
    cursor = text.size();
    return std::string(text.substr(from));
  }
  cursor = pos + delimiter.size();
  return std::string(text.substr(from, pos - from));
}

std::string ReadUntilEscaped(std::string_view delimiter, std::string_view text, std::size_t& cursor, char escape) {
  std::string out;
  std::size_t i = std::min(cursor, text.size());
  while (i < text.size()) {
    std::size_t len = CharLen(text, i);
    if (len == 1 && text[i] == escape && i + 1 < text.size()) {
      std::size_t next = CharLen(text, i + 1);
      out.append(text.substr(i, 1 + next));
      i += 1 + next;
      continue;
    }
    if (!delimiter.empty() && text.compare(i, delimiter.size(), delimiter) == 0) {
      cursor = i + delimiter.size();
      return out;
    }
    out.append(text.substr(i, len));
    i += len;
  }
  cursor = text.size();
  return out;
}

bool EndsWithChar(std::string_view text, std::string_view suffix) {
  if (suffix.size() > text.size()) return false;
  std::size_t start = text.size() - suffix.size();
  if (text.compare(start, suffix.size(), suffix) != 0) return false;
  if (suffix.empty()) {
    std::size_t i = 0;
    while (i < start) i += CharLen(text, i);
    return i == start;
  }
  // Every byte of a run of lead-range bytes takes the byte after it, and the
  // byte before such a run ends a character: `start` is a boundary when the
  // run just before it has an even length.
  std::size_t run = 0;
  while (run < start && IsLeadByte(static_cast<unsigned char>(text[start - run - 1]))) ++run;
  return run % 2 == 0;
}

std::string_view TrimBlank(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

std::string TrimBlankStr(std::string_view s) { return std::string(TrimBlank(s)); }

void SplitLines(std::string_view text, std::vector<std::string>& out) {
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      out.emplace_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) out.emplace_back(text.substr(start));
}

}  // namespace raku
