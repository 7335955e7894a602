#include "core/plain_join.h"

#include <algorithm>

#include "base/encoding.h"
#include "core/chars.h"
#include "core/plan_cache.h"
#include "core/raku.h"

namespace raku {

namespace {

// A literal whose text is the same at every pass: a backquoted one, or a
// quoted one with no embedded expression (escapes expand the same way every
// time). Any brace, escaped or not, leaves the literal to the reader.
bool IsFixedLiteral(const std::string& literal) {
  static const std::string& kOpenBrace = Sj("｛");
  if (literal.size() < 2) return false;
  if (literal[0] == '`') return true;
  if (literal[0] != '"') return false;
  for (std::size_t k = 1; k < literal.size(); k += CharLen(literal, k))
    if (literal[k] == '{' || literal.compare(k, kOpenBrace.size(), kOpenBrace) == 0) return false;
  return true;
}

}  // namespace

bool PlainJoin::Compile(TRakuBase& r, const char*& p) {
  for (;;) {
    SkipBlanks(p);
    Term term;
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '`') {
      std::string literal = r.ReadLiteral(p);
      if (!IsFixedLiteral(literal)) return false;
      term.kind = Term::Text;
      term.text = r.ExpandLiteral(literal);
    } else if (c == '(') {
      std::string inner = r.ReadParenthesised(p);
      auto arithmetic = std::make_unique<PlainArithmetic>();
      const char* q = inner.c_str();
      if (!OnOneLine(inner.c_str(), inner.c_str() + inner.size()) || !arithmetic->Compile(q) || *q != '\0')
        return false;
      nesting = std::max(nesting, 4 + arithmetic->extraNesting);
      term.kind = Term::Arithmetic;
      term.arithmetic = std::move(arithmetic);
    } else {
      std::string_view name = PlainWordAt(p);
      if (name.empty()) return false;
      term.kind = Term::Variable;
      term.text = std::string(name);
    }
    terms.push_back(std::move(term));
    SkipBlanks(p);
    if (*p == '\0' || *p == '\r' || *p == '\n' || *p == ';') break;
    if (*p != '&' || p[1] == '&') return false;
    ++p;
  }
  return terms.size() >= 2;
}

bool PlainJoin::Evaluate(THashRaku& words, std::string& out) const {
  out.clear();
  for (const Term& term : terms) {
    switch (term.kind) {
      case Term::Text:
        out += term.text;
        break;
      case Term::Variable: {
        THashNode* n = words.FindRemembered(term.lookup, term.text, false);
        if (!n || n->Kind != KindVariable) return false;
        out += n->Value();
        break;
      }
      case Term::Arithmetic: {
        // As the calculator's group writes its value.
        PlainArithmetic::Value value;
        if (!term.arithmetic->Evaluate(words, value)) return false;
        out += value.GroupText();
        break;
      }
    }
  }
  return true;
}

}  // namespace raku
