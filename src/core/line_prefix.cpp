#include "core/line_prefix.h"

#include <cstring>

#include "base/sjis.h"
#include "core/chars.h"

namespace raku {

namespace {

// ￥ (0x81 0x8F): inside a heredoc it escapes like the backslash.
bool IsYen(const char* q) {
  return static_cast<unsigned char>(q[0]) == 0x81 && static_cast<unsigned char>(q[1]) == 0x8F;
}

// Steps over the character after an escape, unless it is a line break
// (which stays a line break) or the end of the text.
void SkipEscaped(const char*& q) {
  if (*q != '\0' && *q != '\r') q += CharLen(q);
}

// The line breaks (CR LF; the preprocessor writes every one so) from `from`
// (at a character boundary) whose LF stands before `end`. A CR that is the
// second byte of a character is none.
int CountLineBreaks(const char* from, const char* end) {
  int n = 0;
  for (const char* q = from; q + 1 < end; q += CharLen(q))
    if (q[0] == '\r' && q[1] == '\n' && n < kMaxLineNumber) ++n;
  return n;
}

// Walks the text from p (outside literals) and calls found(prefixStart,
// number) for every real line prefix, until found returns false, the text
// ends or a literal is left open.
template <typename Found>
void WalkPrefixes(const char* p, Found found) {
  const char* q = p;
  while (*q) {
    if (IsLiteralStart(q)) {
      const char* e = SkipLiteralText(q);
      if (!e) return;
      q = e;
      continue;
    }
    if (q[0] == '\r' && q[1] == '\n') {
      q += 2;
      const char* digits = q;
      int n = 0;
      if (ParseLinePrefix(q, n) && !found(digits, n)) return;
      continue;
    }
    q += CharLen(q);
  }
}

}  // namespace

bool ParseLinePrefix(const char*& p, int& number) {
  const char* q = p;
  if (!IsDigit(static_cast<unsigned char>(*q))) return false;
  int n = 0;
  while (IsDigit(static_cast<unsigned char>(*q))) {
    int d = *q++ - '0';
    n = n > (kMaxLineNumber - d) / 10 ? kMaxLineNumber : n * 10 + d;
  }
  if (*q != ':') return false;
  number = n;
  p = q + 1;
  return true;
}

const char* SkipLiteralText(const char* p) {
  if (*p == '"') {
    const char* q = p + 1;
    while (*q != '"') {
      if (*q == '\0') return nullptr;
      if (*q == '\\') {
        ++q;
        SkipEscaped(q);
      } else {
        q += CharLen(q);
      }
    }
    return q + 1;
  }
  if (*p == '`') {
    const char* q = p + 1;
    for (;;) {
      if (*q == '\0') return nullptr;
      if (*q == '`') {
        if (q[1] != '`') return q + 1;
        q += 2;
        continue;
      }
      q += CharLen(q);
    }
  }
  if (p[0] == '@' && p[1] == '@') {
    // "@@" before a line break or the end of the text opens nothing.
    const char* x = p + 2;
    if (*x == '\0' || *x == '\r' || *x == '\n') return x;
    std::size_t xlen = CharLen(x);
    const char* q = x + xlen;
    for (;;) {
      if (*q == '\0') return nullptr;
      std::size_t len = CharLen(q);
      if (len == xlen && std::memcmp(q, x, xlen) == 0) return q + xlen;
      bool escape = (len == 1 && *q == '\\') || (len == 2 && IsYen(q));
      q += len;
      if (escape) SkipEscaped(q);
    }
  }
  return p;
}

int LineFromNextPrefix(const char* p) {
  int line = -1;
  WalkPrefixes(p, [&](const char* digits, int n) {
    // Every line break before this prefix's own is inside a string.
    int inStrings = CountLineBreaks(p, digits - 2);
    line = n - inStrings > 0 ? n - inStrings : 1;
    return false;
  });
  return line;
}

int LineFromLastPrefix(const std::string& text, std::size_t pos, int firstLine) {
  const char* limit = text.c_str() + (pos < text.size() ? pos : text.size());
  int line = firstLine;
  const char* after = text.c_str();
  WalkPrefixes(text.c_str(), [&](const char* digits, int n) {
    if (digits > limit) return false;
    line = n;
    after = digits;
    return true;
  });
  int inStrings = CountLineBreaks(after, limit);
  return line > kMaxLineNumber - inStrings ? kMaxLineNumber : line + inStrings;
}

std::string WithoutLinePrefixes(const std::string& text) {
  std::string out;
  const char* start = text.c_str();
  const char* copied = start;
  WalkPrefixes(start, [&](const char* digits, int) {
    out.append(copied, digits);
    copied = std::strchr(digits, ':') + 1;
    return true;
  });
  out.append(copied);
  return out;
}

}  // namespace raku
