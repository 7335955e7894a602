#include "core/plain_arithmetic.h"

#include <cmath>

#include "base/csvdb.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/chars.h"

namespace raku {

namespace {

bool IsPlainOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '%' || c == '^'; }
bool IsMultiplying(char c) { return c == '*' || c == '/' || c == '%' || c == '^'; }

[[gnu::always_inline]] inline bool Apply(long double l, char op, long double r, long double& out) {
  switch (op) {
    case '+':
      out = l + r;
      return true;
    case '-':
      out = l - r;
      return true;
    case '*':
      out = l * r;
      return true;
    case '/':
      out = r == 0 ? 0 : l / r;
      return true;
    case '%': {
      if (r == 0) {
        out = 0;
        return true;
      }
      std::int64_t a = TruncInt(l), b = TruncInt(r);
      if (b == 0) return false;  // the calculator reports it
      out = b == -1 ? 0 : static_cast<long double>(a % b);
      return true;
    }
    default:  // '^'
      if (r == 0)
        out = 1;
      else if (l == 0 && r > 0)
        out = 0;
      else if (l < 0 && std::truncl(r) != r)
        return false;  // the calculator reports it
      else
        out = std::pow(l, r);
      return true;
  }
}

// The row of an element term A#I, as the element reader finds it: the row
// the index gives (null when the table has no such row); false when the
// index is no plain value now.
bool ElementRow(THashRaku& words, const PlainArithmetic::Term& term, const THashNode* n, const TCsvCells*& cells) {
  long long row;
  if (term.indexIsNumber) {
    row = StrictInteger(term.index, -1);
  } else {
    THashNode* index = words.FindRemembered(term.indexLookup, term.index, false);
    if (!index || index->Kind != KindVariable) return false;
    // A whole number's digits read strictly as the number itself.
    std::int64_t whole;
    row = index->KeptWholeNumber(whole) ? whole : StrictInteger(index->Value(), -1);
  }
  const TCsvDb& table = n->Table();
  cells = row < 0 || static_cast<std::size_t>(row) >= table.RowCount() ? nullptr
                                                                       : &table.Rows[static_cast<std::size_t>(row)];
  return true;
}

// The number of an element term A#I, as the element reader reads it: one
// cell as itself, several as their CSV text, no row as "".
bool ElementValue(THashRaku& words, const PlainArithmetic::Term& term, const THashNode* n, bool first,
                  long double& out) {
  const TCsvCells* cells;
  if (!ElementRow(words, term, n, cells)) return false;
  if (!cells) {
    out = 0;
    return true;
  }
  if (cells->size() != 1) {
    out = ToNumber(TCsvDb::RowText(*cells));
    return true;
  }
  const std::string& cell = (*cells)[0];
  if (first && GuessType(cell) == "e" && !IsPlainNumberText(cell)) return false;
  out = ToNumber(cell);
  return true;
}

// The same when it is a whole number without converting anything: no row,
// or one cell of plain digits (which reads back as itself, first or not).
bool ElementWholeValue(THashRaku& words, const PlainArithmetic::Term& term, const THashNode* n, std::int64_t& out) {
  const TCsvCells* cells;
  if (!ElementRow(words, term, n, cells)) return false;
  if (!cells) {
    out = 0;
    return true;
  }
  return cells->size() == 1 && WholeNumberOfText((*cells)[0], out);
}

// The number of a term, as the calculator reads it. Inlined into the
// arithmetic: it runs for every term of every planned assignment.
[[gnu::always_inline]] inline bool TermValue(THashRaku& words, const PlainArithmetic::Term& term, bool first,
                                             long double& out) {
  if (term.isNumber) {
    out = term.number;
    return true;
  }
  if (term.isMember) return false;  // only its whole numbers are planned
  THashNode* n = words.FindRemembered(term.lookup, term.name, false);
  if (!n || n->Kind != KindVariable) return false;
  if (term.isElement) return ElementValue(words, term, n, first, out);
  // A first term typed as a number is handed on as its text: only a plain
  // number text reads back as that one number.
  std::int64_t whole;
  if (first && !n->KeptWholeNumber(whole) && TypeLetterCharOf(n->Info) == 'e' && !IsPlainNumberText(n->Value()))
    return false;
  out = n->NumberValue();
  return true;
}

}  // namespace

std::string_view PlainWordAt(const char*& p) {
  static const std::string& kNo = Sj("の");
  unsigned char t = static_cast<unsigned char>(*p);
  if (IsWordDelimiter(t) || IsDigit(t) || t == '$' || IsHeredocStart(p)) return {};
  const char* q = p;
  std::string_view word = WordAt(q);
  if (word.empty() || *q == '(' || *q == '#' || EndsWithChar(word, kNo)) return {};
  p = q;
  return word;
}

// "(D の K)" on one line: a word ending in の, blanks, a plain word, ")".
bool PlainArithmetic::ReadMemberTerm(const char*& p, Term& term) {
  static const std::string& kNo = Sj("の");
  const char* q = p + 1;
  unsigned char t = static_cast<unsigned char>(*q);
  if (IsWordDelimiter(t) || IsDigit(t) || t == '$' || IsHeredocStart(q)) return false;
  std::string_view owner = WordAt(q);
  if (!EndsWithChar(owner, kNo) || owner.size() <= kNo.size() || (*q != ' ' && *q != '\t')) return false;
  SkipBlanks(q);
  std::string_view key = PlainWordAt(q);
  if (key.empty() || *q != ')') return false;
  term.isMember = true;
  term.owner = std::string(owner.substr(0, owner.size() - kNo.size()));
  term.name = std::string(key);
  p = q + 1;
  return true;
}

bool PlainArithmetic::Compile(const char*& p, bool single) {
  static const std::string& kNo = Sj("の");
  auto readTerm = [&]() -> bool {
    SkipBlanks(p);
    Term term;
    unsigned char t = static_cast<unsigned char>(*p);
    if (IsDigit(t)) {
      term.literal = ReadNumberLiteral(p);
      term.isNumber = true;
      term.number = ToNumber(term.literal);
      term.isWhole = IsExactWhole(term.number);
      if (term.isWhole) term.whole = static_cast<std::int64_t>(term.number);
      term.wholeAsWritten = term.isWhole && IsWholeNumberText(term.literal);
    } else if (t == '(') {
      if (!ReadMemberTerm(p, term)) return false;
      extraNesting = 2;
    } else {
      if (IsWordDelimiter(t) || t == '$' || IsHeredocStart(p)) return false;
      std::string_view name = WordAt(p);
      if (name.empty() || *p == '(') return false;
      if (EndsWithChar(name, kNo) && name.size() > kNo.size()) return false;
      term.name = std::string(name);
      if (*p == '#') {
        ++p;
        unsigned char i = static_cast<unsigned char>(*p);
        if (IsDigit(i)) {
          term.index = ReadNumberLiteral(p);
          term.indexIsNumber = true;
        } else {
          if (IsWordDelimiter(i) || i == '$' || IsHeredocStart(p)) return false;
          std::string_view index = WordAt(p);
          if (index.empty() || *p == '(' || *p == '#') return false;
          if (EndsWithChar(index, kNo) && index.size() > kNo.size()) return false;
          term.index = std::string(index);
        }
        term.isElement = true;
        const char* after = p;
        SkipBlanks(after);
        if (*after == '#') return false;  // a column: left to the reader
      }
    }
    terms.push_back(std::move(term));
    return true;
  };
  if (!readTerm()) return false;
  for (;;) {
    SkipBlanks(p);
    char ch = *p;
    if (ch == '\0' || ch == '\r' || ch == '\n' || ch == ';') break;
    if (!IsPlainOperator(ch) || IsOperatorChar(static_cast<unsigned char>(p[1]))) return false;
    operators.push_back(ch);
    ++p;
    SkipBlanks(p);
    if (!readTerm()) return false;
  }
  return single || !operators.empty();
}

namespace {

// The whole number of a member term, as the calculator's group reads it:
// the owner found by its name without の, a dictionary; the key the text of
// a variable; an entry that holds a whole number (its text is that number's
// digits, which read back as themselves, typed as a number or not).
// Anything else is left to the reader.
bool MemberWholeValue(THashRaku& words, const PlainArithmetic::Term& term, std::int64_t& out) {
  THashNode* owner = words.FindRemembered(term.ownerLookup, term.owner, false);
  if (!owner || owner->Kind != KindDictionary || !owner->Dict()) return false;
  THashNode* key = words.FindRemembered(term.lookup, term.name, false);
  if (!key || key->Kind != KindVariable) return false;
  THashNode* entry = owner->Dict()->Find(key->Value(), false);
  return entry && entry->WholeNumber(out);
}

// The whole number of a term, when it holds one without converting anything.
[[gnu::always_inline]] inline bool WholeTermValue(THashRaku& words, const PlainArithmetic::Term& term,
                                                  std::int64_t& out) {
  if (term.isNumber) {
    out = term.whole;
    return term.isWhole;
  }
  if (term.isMember) return MemberWholeValue(words, term, out);
  THashNode* n = words.FindRemembered(term.lookup, term.name, false);
  if (!n || n->Kind != KindVariable) return false;
  if (term.isElement) return ElementWholeValue(words, term, n, out);
  return n->WholeNumber(out);
}

[[gnu::always_inline]] inline bool ApplyWhole(std::int64_t l, char op, std::int64_t r, std::int64_t& out) {
  switch (op) {
    case '+':
      return !__builtin_add_overflow(l, r, &out);
    case '-':
      return !__builtin_sub_overflow(l, r, &out);
    case '*':
      return !__builtin_mul_overflow(l, r, &out);
    case '%':
      // As Apply: by 0 gives 0, and by -1 gives 0 (never the overflow of
      // the smallest number by -1).
      out = r == 0 || r == -1 ? 0 : l % r;
      return true;
    default:  // '/' and '^' may leave the whole numbers
      return false;
  }
}

}  // namespace

bool PlainArithmetic::EvaluateWhole(THashRaku& words, std::int64_t& total) const {
  if (operators.size() == 1) {
    // Two terms, the most usual: read left to right, as below.
    std::int64_t l, r;
    return WholeTermValue(words, terms[0], l) && WholeTermValue(words, terms[1], r) &&
           ApplyWhole(l, operators[0], r, total);
  }
  std::size_t i = 0;
  auto product = [&](std::int64_t& out) -> bool {
    if (!WholeTermValue(words, terms[i], out)) return false;
    while (i < operators.size() && IsMultiplying(operators[i])) {
      std::int64_t r;
      if (!WholeTermValue(words, terms[i + 1], r) || !ApplyWhole(out, operators[i], r, out)) return false;
      ++i;
    }
    return true;
  };
  if (!product(total)) return false;
  while (i < operators.size()) {
    char op = operators[i++];
    std::int64_t r;
    if (!product(r) || !ApplyWhole(total, op, r, total)) return false;
  }
  return true;
}

bool PlainArithmetic::EvaluateNumber(THashRaku& words, Value& out) const {
  long double& total = out.number;
  // * / % ^ bind before + -, each level from left to right.
  std::size_t i = 0;
  auto product = [&](long double& out) -> bool {
    if (!TermValue(words, terms[i], i == 0, out)) return false;
    while (i < operators.size() && IsMultiplying(operators[i])) {
      long double r;
      if (!TermValue(words, terms[i + 1], false, r) || !Apply(out, operators[i], r, out)) return false;
      ++i;
    }
    return true;
  };
  if (!product(total)) return false;
  while (i < operators.size()) {
    char op = operators[i++];
    long double r;
    if (!product(r)) return false;
    total = op == '+' ? total + r : total - r;
  }
  out.isWhole = IsExactWhole(total);
  out.whole = out.isWhole ? static_cast<std::int64_t>(total) : 0;
  return true;
}

std::string PlainArithmetic::Value::GroupText() const { return isWhole ? IntText(whole) : NumberText(number); }

std::string PlainArithmetic::Value::Text() const {
  if (isWhole) return IntText(whole);
  return NumberText(ToNumber(NumberText(number)));
}

}  // namespace raku
