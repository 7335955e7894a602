// The statement reader: walks the preprocessed text at Cur token by token,
// pushes argument words (with their particles) onto ArgStack and executes a
// statement when it ends.
#include <cctype>
#include <cstring>

#include "base/encoding.h"
#include "base/halfwidth.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/chars.h"
#include "core/line_prefix.h"
#include "core/raku.h"

namespace raku {

namespace {

// Advances p over one character (a double-byte character as a unit).
inline void StepChar(const char*& p) { p += CharLen(p); }

}  // namespace

std::string TRakuBase::Quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('`');
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = CharLen(text, i);
    out.append(text, i, len);
    // Only a backquote character doubles, never the trail byte 0x60 of チ.
    if (len == 1 && text[i] == '`') out.push_back('`');
    i += len;
  }
  out.push_back('`');
  return out;
}

std::string TRakuBase::ReadWord(const char*& p) {
  SkipBlanks(p);
  const char* start = p;
  while (!IsWordDelimiter(static_cast<unsigned char>(*p))) StepChar(p);
  return std::string(start, p - start);
}

bool TRakuBase::ReadLinePrefix(const char*& p) { return ParseLinePrefix(p, LineNo); }

void TRakuBase::PassLineBreak() {
  while (*Cur == '\r' || *Cur == '\n' || IsBlank(static_cast<unsigned char>(*Cur))) ++Cur;
  ReadLinePrefix(Cur);
}

void TRakuBase::SkipLineBreak(const char*& p) {
  while (*p == '\r' || *p == '\n') ++p;
  ReadLinePrefix(p);
}

std::string TRakuBase::ReadLiteral(const char*& p) {
  const char* start = p;
  if (*p == '"') {
    const char* q = p + 1;
    while (*q && *q != '"') {
      if (*q == '\\' && q[1]) {
        ++q;
        StepChar(q);
        continue;
      }
      StepChar(q);
    }
    if (*q != '"') Fail(Msg::LiteralNoEndString);
    p = q + 1;
    return std::string(start, p - start);
  }
  if (*p == '`') {
    const char* q = p + 1;
    for (;;) {
      if (!*q) Fail(Msg::LiteralNoEndRaw);
      if (*q == '`') {
        if (q[1] == '`') {
          q += 2;
          continue;
        }
        break;
      }
      StepChar(q);
    }
    p = q + 1;
    return std::string(start, p - start);
  }
  // Heredoc: "@@" and a terminator character X, up to the next X.
  const char* q = p + 2;
  std::size_t xlen = CharLen(q);
  std::string term(q, xlen);
  q += xlen;
  for (;;) {
    if (!*q) Fail(Msg::LiteralNoEndHeredoc, {term});
    // "\" and "￥" escape the next character, as the preprocessor and the
    // expansion read them, so an escaped terminator does not end the text.
    if (*q == '\\' && q[1]) {
      ++q;
      StepChar(q);
      continue;
    }
    if (q[0] == '\x81' && q[1] == '\x8F' && q[2]) {
      q += 2;
      StepChar(q);
      continue;
    }
    if (std::strncmp(q, term.data(), xlen) == 0) break;
    StepChar(q);
  }
  p = q + xlen;
  return std::string(start, p - start);
}

namespace {

// Where the body of an expanding literal, from `from`, meets `end` (its
// closing quote or heredoc mark) with no escape and no embedded expression
// before it: such a literal is its body as it stands. npos otherwise.
std::size_t PlainLiteralEnd(std::string_view literal, std::size_t from, std::string_view end) {
  static const std::string& kYen = Sj("￥");
  static const std::string& kOpenBrace = Sj("｛");
  for (std::size_t k = from; k < literal.size();) {
    if (literal[k] == end[0] && literal.compare(k, end.size(), end) == 0) return k;
    if (literal[k] == '\\' || literal[k] == '{') break;
    std::size_t len = CharLen(literal, k);
    if (len == 2 && (literal[k] == kYen[0] || literal[k] == kOpenBrace[0]) &&
        (literal.compare(k, 2, kYen) == 0 || literal.compare(k, 2, kOpenBrace) == 0))
      break;
    k += len;
  }
  return std::string_view::npos;
}

}  // namespace

std::string TRakuBase::ExpandLiteral(const std::string& lit) {
  if (lit.empty()) return std::string();
  if (lit[0] == '`') {
    std::string out;
    for (std::size_t i = 1; i < lit.size();) {
      std::size_t len = CharLen(lit, i);
      if (len == 1 && lit[i] == '`') {
        if (i + 1 < lit.size() && lit[i + 1] == '`') {
          out.push_back('`');
          i += 2;
          continue;
        }
        break;
      }
      out.append(lit, i, len);
      i += len;
    }
    return out;
  }
  // Expanding string or heredoc: escapes and embedded expressions.
  static const std::string& kYen = Sj("￥");
  static const std::string& kFullN = Sj("ｎ");
  static const std::string& kFullT = Sj("ｔ");
  static const std::string& kOpenBrace = Sj("｛");
  static const std::string& kCloseBrace = Sj("｝");
  std::string term;
  std::size_t i;
  if (lit[0] == '"') {
    term = "\"";
    i = 1;
  } else {
    std::size_t xlen = CharLen(lit, 2);
    term = lit.substr(2, xlen);
    i = 2 + xlen;
  }
  std::string_view s(lit);
  // Most literals hold no escape and no embedded expression: then the text
  // is the body as it stands.
  if (std::size_t end = PlainLiteralEnd(s, i, term); end != std::string_view::npos)
    return std::string(s.substr(i, end - i));
  std::string out;
  while (i < s.size()) {
    if (s.compare(i, term.size(), term) == 0) return out;
    bool backslash = s[i] == '\\';
    bool yen = !backslash && s.compare(i, kYen.size(), kYen) == 0;
    if ((backslash || yen) && i + (backslash ? 1 : 2) < s.size()) {
      i += backslash ? 1 : 2;
      std::size_t len = CharLen(s, i);
      std::string_view next = s.substr(i, len);
      if (next == "n" || next == kFullN)
        out += "\r\n";
      else if (next == "t" || next == kFullT)
        out += '\t';
      else
        out.append(next);
      i += len;
      continue;
    }
    bool open = s[i] == '{';
    if (open || s.compare(i, kOpenBrace.size(), kOpenBrace) == 0) {
      std::size_t j = i + (open ? 1 : 2);
      std::size_t exprStart = j;
      while (j < s.size() && s[j] != '}' && s.compare(j, kCloseBrace.size(), kCloseBrace) != 0 &&
             s.compare(j, term.size(), term) != 0)
        j += CharLen(s, j);
      std::string expr = ConvertSourceChars(s.substr(exprStart, j - exprStart));
      out += EvalValue(expr);
      if (j < s.size() && s[j] == '}')
        j += 1;
      else if (j < s.size() && s.compare(j, kCloseBrace.size(), kCloseBrace) == 0)
        j += 2;
      i = j;
      continue;
    }
    std::size_t len = CharLen(s, i);
    out.append(s.substr(i, len));
    i += len;
  }
  if (lit[0] == '"') Fail(Msg::StringNoEnd, {out});
  return out;
}

std::string TRakuBase::ReadParenthesised(const char*& p) {
  // p is at "(".
  const char* q = p + 1;
  int depth = 1;
  while (*q) {
    char c = *q;
    if (c == '"' || c == '`' || IsHeredocStart(q)) {
      ReadLiteral(q);
      continue;
    }
    if (c == '(')
      ++depth;
    else if (c == ')') {
      if (--depth == 0) {
        std::string inner(p + 1, q - p - 1);
        p = q + 1;
        return inner;
      }
    }
    StepChar(q);
  }
  Fail(Msg::ParenNoEnd);
}

std::string TRakuBase::ReadRestOfStatement(const char*& p) {
  std::string out;
  for (;;) {
    char c = *p;
    if (c == '\0' || c == ';') break;
    if (c == '\r' || c == '\n') {
      // "&" at the end of a line joins the next line.
      std::string_view sofar = TrimBlank(out);
      if (!sofar.empty() && sofar.back() == '&') {
        SkipLineBreak(p);
        continue;
      }
      break;
    }
    if (c == '"' || c == '`' || IsHeredocStart(p)) {
      out += ReadLiteral(p);
      continue;
    }
    if (c == '(') {
      out += '(';
      out += ReadParenthesised(p);
      out += ')';
      continue;
    }
    std::size_t len = CharLen(p);
    out.append(p, len);
    p += len;
  }
  return out;
}

// After a literal or a word: an "&" chain (literals expanded and quoted,
// words as written) and the particle, appended as written.
std::string TRakuBase::ReadConcatChain(const char*& p) {
  std::string out;
  for (;;) {
    const char* q = p;
    SkipBlanks(q);
    if (*q != '&' || q[1] == '&') break;
    ++q;
    SkipBlanks(q);
    if (*q == '\r' || *q == '\n') {
      SkipLineBreak(q);
      SkipBlanks(q);
    }
    out += '&';
    if (*q == '"' || *q == '`' || IsHeredocStart(q)) {
      std::string lit = ReadLiteral(q);
      out += Quote(ExpandLiteral(lit));
    } else if (*q == '(') {
      out += '(';
      out += ReadParenthesised(q);
      out += ')';
    } else {
      std::string w = ReadWord(q);
      if (w.empty()) {
        p = q;
        FailText(Text(Msg::BadSyntax, {"&"}) + Text(Msg::AmpersandUse));
      }
      out += w;
      p = q;
      // A word carries the particle already, so the chain ends here unless
      // another "&" follows directly.
      continue;
    }
    p = q;
  }
  return out;
}

std::string TRakuBase::ReadParticle(const char*& p) {
  SkipBlanks(p);
  return ReadWord(p);
}

void TRakuBase::PushLiteralToken(bool heredoc) {
  std::string lit = ReadLiteral(Cur);
  std::string token = Quote(ExpandLiteral(lit));
  token += ReadConcatChain(Cur);
  token += ReadParticle(Cur);
  WordChecks(std::move(token));
}

void TRakuBase::PushNumberToken() {
  const char* p = Cur;
  std::string text;
  if (*p == '(') {
    text = "(" + ReadParenthesised(p) + ")";
  } else {
    text = ReadNumberLiteral(p);
  }
  bool computed = false;
  // Operators after the number: the whole expression is computed at once,
  // with the calculator's precedence.
  while (IsOperatorChar(static_cast<unsigned char>(*p))) {
    while (IsOperatorChar(static_cast<unsigned char>(*p))) text.push_back(*p++);
    SkipBlanks(p);
    if (*p == '(') {
      text += '(';
      text += ReadParenthesised(p);
      text += ')';
    } else {
      text += ReadNumberLiteral(p);
    }
    computed = true;
  }
  Cur = p;
  if (computed) text = Calculate(text);
  unsigned char c = static_cast<unsigned char>(*Cur);
  if (c != '\r' && c != '\n' && c != ',' && c != ';' && c != 0xA4) text += ReadParticle(Cur);
  WordChecks(std::move(text));
}

namespace {

// Splits an index word such as "1を" or "iを" into the index and the particle
// that follows it.
std::pair<std::string, std::string> SplitIndexWord(TRakuBase& r, const std::string& word) {
  if (word.empty()) return {word, ""};
  if (r.Words.FindAny(word, false)) return {word, ""};
  std::size_t i = 0;
  if (word[0] == '-' || word[0] == '+' || word[0] == '$') ++i;
  if (i < word.size() && (IsDigit(static_cast<unsigned char>(word[i])) || word[0] == '$')) {
    while (i < word.size() && std::isxdigit(static_cast<unsigned char>(word[i]))) ++i;
    if (word[0] != '$') {
      i = (word[0] == '-' || word[0] == '+') ? 1 : 0;
      while (i < word.size() && IsDigit(static_cast<unsigned char>(word[i]))) ++i;
    }
    return {word.substr(0, i), word.substr(i)};
  }
  // A variable name followed by a particle: the longest stem that is a word.
  for (std::size_t cut = word.size(); cut > 0;) {
    // Step back one character.
    std::size_t prev = 0, k = 0;
    while (k < cut) {
      prev = k;
      k += CharLen(word, k);
    }
    cut = prev;
    if (cut == 0) break;
    if (r.Words.FindAny(std::string_view(word).substr(0, cut), false)) return {word.substr(0, cut), word.substr(cut)};
  }
  return {word, ""};
}

}  // namespace

void TRakuBase::PushElementToken() {
  // The word pushed just before is the variable.
  std::string name = ArgStack.Pop();
  if (!Words.FindAny(name, false)) Words.Add(THashNode::Variable(name, "", -1, false));
  std::string token = name;
  std::string particle;
  for (int index = 0; index < 2 && *Cur == '#'; ++index) {
    ++Cur;
    std::string value;
    if (*Cur == '(') {
      value = Calculate(ReadParenthesised(Cur));
    } else {
      std::string word = ReadWord(Cur);
      auto [idx, rest] = SplitIndexWord(*this, word);
      value = EvalValue(idx);
      particle = rest;
    }
    token += '#';
    token += NumberText(static_cast<long double>(TruncInt(ToNumber(value))));
    if (!particle.empty()) break;
    const char* q = Cur;
    SkipBlanks(q);
    if (*q == '#') Cur = q;
  }
  if (particle.empty() && !IsWordDelimiter(static_cast<unsigned char>(*Cur))) particle = ReadWord(Cur);
  WordChecks(token + particle);
}

void TRakuBase::ReadStatementToken() {
  unsigned char lastSkipped = 0;
  while (IsSeparator(static_cast<unsigned char>(*Cur))) lastSkipped = static_cast<unsigned char>(*Cur++);
  unsigned char c = static_cast<unsigned char>(*Cur);
  if (c == 0x82 && RunIfStatementDirectly()) return;
  if ((c == '"' || c == '`' || IsDigit(c) || !IsWordDelimiter(c)) && RunPlannedStatement()) return;
  switch (c) {
    case '\0':
      ExecuteStatement();
      return;
    case '\r':
    case '\n': {
      if (LineStop && !DebugWindow()) {
        Quit();
        return;
      }
      if (lastSkipped != ',') {
        // The statement belongs to this line: run it while Cur still stands
        // on its line break, so that messages name this line.
        const char* atBreak = Cur;
        ExecuteStatement();
        if (Cur != atBreak) return;  // the command moved execution
      }
      PassLineBreak();
      return;
    }
    case ';':
      ++Cur;
      ExecuteStatement();
      return;
    case '"':
    case '`':
      PushLiteralToken(false);
      return;
    case '#':
      PushElementToken();
      return;
    case '*':
      // A label line: registered by the label scan, skipped here.
      while (*Cur && *Cur != '\r' && *Cur != '\n') StepChar(Cur);
      return;
    case '?': {
      ++Cur;
      const char* q = Cur;
      SkipBlanks(q);
      if (*q == '"' || *q == '`' || IsHeredocStart(q)) {
        Cur = q;
        std::string lit = ReadLiteral(Cur);
        host.Message(ExpandLiteral(lit), "");
        return;
      }
      QuestionCondition();
      return;
    }
    case '\\': {
      ++Cur;
      std::string id = "\\";
      while (IsDigit(static_cast<unsigned char>(*Cur)) || *Cur == '-') id.push_back(*Cur++);
      ArgStack.Push(id);
      return;
    }
    default:
      break;
  }
  if (IsHeredocStart(Cur)) {
    PushLiteralToken(true);
    return;
  }
  if (c == '$' || c == '+' || c == '-' || IsDigit(c)) {
    PushNumberToken();
    return;
  }
  if (c == '(') {
    std::string text = ReadParenthesised(Cur);
    if (IsOperatorChar(static_cast<unsigned char>(*Cur)) && *Cur != '&' && *Cur != '=') {
      // (1+2)*3: an operator after the group makes the whole an expression.
      Cur -= text.size() + 2;
      PushNumberToken();
      return;
    }
    text += ReadParticle(Cur);
    WordChecks(std::move(text));
    return;
  }
  if (RunPlannedAssignment()) return;
  std::string word = ReadWord(Cur);
  if (word.empty()) {
    std::string ch(1, static_cast<char>(c));
    ++Cur;
    if (c == '&') FailText(Text(Msg::BadSyntax, {"&"}) + Text(Msg::AmpersandUse));
    if (IsOperatorChar(c)) FailText(Text(Msg::BadSyntax, {ch}) + Text(Msg::OperatorUse, {ch}));
    Fail(Msg::BadSyntax, {ch});
  }
  static const std::string& kAnd = Sj("そして");
  if (word == kAnd) {
    ExecuteStatement();
    return;
  }
  WordChecks(std::move(word));
}

}  // namespace raku
