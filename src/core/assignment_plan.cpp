// Plans of the commonest statement: an assignment whose value is plain
// arithmetic on variables and numbers ("Sは S+I*7%13", "X = X*2"). The plan
// keeps what the reader would find in the statement's text (the target, the
// terms and the operators) and computes the value with the calculator's
// rules: left to right, * / % ^ before + -, the same special cases, the same
// text of the result. Anything else, or anything unusual met while running
// (a name that is not a variable, an error to report), goes to the reader,
// which reads the statement as if no plan existed; nothing has happened by
// then, since a plan only reads variables.
#include <cmath>
#include <unordered_map>

#include "base/csvdb.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/chars.h"
#include "core/plan_cache.h"
#include "core/raku.h"

namespace raku {

struct AssignmentPlan {
  // The statement's bytes, its end included: a plan serves a place only
  // while the same text stands there.
  std::string source;
  bool usable = false;  // false: the statement is not of this kind
  std::string target;
  // A#I は ...: the element's index variable (empty for a whole variable).
  std::string targetIndex;
  std::string targetIndexWord;  // the index as written, with its は
  struct Term {
    bool isNumber = false;
    long double number = 0;
    std::string name;
    // A#I: the element of `name` at the row `index` gives (a variable, or a
    // number literal's text).
    bool isElement = false;
    bool indexIsNumber = false;
    std::string index;
    mutable THashRaku::Remembered lookup, indexLookup;
  };
  std::vector<Term> terms;
  std::vector<char> operators;  // between terms: + - * / % ^
  mutable THashRaku::Remembered targetLookup, targetIndexLookup, targetIndexWordLookup;
};

class AssignmentPlans {
 public:
  std::unordered_map<const char*, AssignmentPlan> byPlace;
};

namespace {

constexpr std::size_t kMaxPlans = 100000;

bool IsPlainOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '%' || c == '^'; }
bool IsMultiplying(char c) { return c == '*' || c == '/' || c == '%' || c == '^'; }

// Reads a word as the statement reader does: up to a word delimiter, a
// double-byte character as a unit.
std::string_view WordAt(const char*& p) {
  const char* start = p;
  while (!IsWordDelimiter(static_cast<unsigned char>(*p))) p += CharLen(p);
  return std::string_view(start, static_cast<std::size_t>(p - start));
}

bool CompileValue(const char* value, AssignmentPlan& plan, const char* start);

// Fills `plan` from the statement at `start`; false when it is not a plain
// arithmetic assignment.
bool Compile(const char* start, AssignmentPlan& plan) {
  static const std::string& kHa = Sj("は");
  static const std::string& kNo = Sj("の");
  static const std::string& kAnd = Sj("そして");
  const char* p = start;
  unsigned char c = static_cast<unsigned char>(*p);
  if (IsWordDelimiter(c) || IsDigit(c) || c == '$' || IsHeredocStart(p)) return false;
  std::string_view word = WordAt(p);
  if (word.empty() || word == kAnd) return false;
  if (*p == '#') {
    // A#Iは ...: the index word carries the は; the reader splits it off.
    // The name itself must go through the reader's word checks unnoticed.
    static const std::string& kKai = Sj("回");
    static const std::string& kTe = Sj("て");
    static const std::string& kMoshi = Sj("もし");
    if (EndsWithChar(word, kNo) || EndsWithChar(word, kHa) || EndsWithChar(word, kKai) || EndsWithChar(word, kTe) ||
        word == kMoshi || HasOkurigana(word))
      return false;
    ++p;
    unsigned char i = static_cast<unsigned char>(*p);
    if (IsWordDelimiter(i) || IsDigit(i) || i == '$' || i == '+' || IsHeredocStart(p)) return false;
    std::string_view index = WordAt(p);
    if (!EndsWithChar(index, kHa) || index.size() <= kHa.size()) return false;
    const char* after = p;
    SkipBlanks(after);
    if (*after == '#' || *after == '=' || *after == '&') return false;
    plan.target = std::string(word);
    plan.targetIndex = std::string(index.substr(0, index.size() - kHa.size()));
    plan.targetIndexWord = std::string(index);
    if (FindAtBoundary(plan.target, "#") != std::string::npos) return false;
    return CompileValue(p, plan, start);
  }
  // The reader's word checks, in their order: "=", "&", a word ending in
  // の, a word ending in は.
  const char* q = p;
  SkipSeparators(q);
  const char* value;
  if (*q == '=' && q[1] != '=') {
    plan.target = std::string(word);
    value = q + 1;
  } else if (*q == '&') {
    return false;
  } else if (EndsWithChar(word, kNo)) {
    return false;
  } else if (EndsWithChar(word, kHa)) {
    plan.target = std::string(word.substr(0, word.size() - kHa.size()));
    value = p;
  } else {
    return false;
  }
  if (plan.target.empty() || FindAtBoundary(plan.target, "#") != std::string::npos) return false;
  return CompileValue(value, plan, start);
}

// The value: terms and single operators, blanks between them, up to the end
// of the statement.
bool CompileValue(const char* value, AssignmentPlan& plan, const char* start) {
  static const std::string& kNo = Sj("の");
  const char* p = value;
  auto skipBlanks = [&]() { SkipBlanks(p); };
  auto readTerm = [&]() -> bool {
    skipBlanks();
    AssignmentPlan::Term term;
    unsigned char t = static_cast<unsigned char>(*p);
    if (IsDigit(t)) {
      std::string literal = ReadNumberLiteral(p);
      term.isNumber = true;
      term.number = ToNumber(literal);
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
    plan.terms.push_back(std::move(term));
    return true;
  };
  if (!readTerm()) return false;
  for (;;) {
    skipBlanks();
    char ch = *p;
    if (ch == '\0' || ch == '\r' || ch == '\n' || ch == ';') break;
    if (!IsPlainOperator(ch) || IsOperatorChar(static_cast<unsigned char>(p[1]))) return false;
    plan.operators.push_back(ch);
    ++p;
    skipBlanks();
    if (!readTerm()) return false;
  }
  if (plan.operators.empty()) return false;
  plan.source.assign(start, static_cast<std::size_t>(p - start) + 1);  // the end's byte too
  return true;
}

}  // namespace

bool TRakuBase::RunPlannedAssignment() {
  if (!PlanCacheEnabled() || !ArgStack.Empty()) return false;
  if (!assignmentPlans_) assignmentPlans_ = std::make_shared<AssignmentPlans>();
  auto& plans = assignmentPlans_->byPlace;
  auto it = plans.find(Cur);
  if (it != plans.end() && it->second.usable && !SameStatementText(Cur, it->second.source)) {
    plans.erase(it);
    it = plans.end();
  }
  if (it == plans.end()) {
    if (plans.size() >= kMaxPlans) plans.clear();
    AssignmentPlan plan;
    plan.usable = Compile(Cur, plan);
    it = plans.emplace(Cur, std::move(plan)).first;
  }
  const AssignmentPlan& plan = it->second;
  if (!plan.usable) return false;

  // The terms' numbers, as the calculator reads them.
  auto termValue = [&](std::size_t i, long double& out) -> bool {
    const AssignmentPlan::Term& term = plan.terms[i];
    if (term.isNumber) {
      out = term.number;
      return true;
    }
    THashNode* n = Words.FindRemembered(term.lookup, term.name, false);
    if (!n || n->Kind != KindVariable) return false;
    if (term.isElement) {
      // As the element reader: the row the index gives, one cell as itself,
      // several as their CSV text, none as "".
      long long row;
      if (term.indexIsNumber) {
        row = StrictInteger(term.index, -1);
      } else {
        THashNode* index = Words.FindRemembered(term.indexLookup, term.index, false);
        if (!index || index->Kind != KindVariable) return false;
        row = StrictInteger(index->Value(), -1);
      }
      const TCsvDb& table = n->Table();
      std::string cell;
      if (row >= 0 && static_cast<std::size_t>(row) < table.RowCount()) {
        const TCsvCells& cells = table.Rows[static_cast<std::size_t>(row)];
        cell = cells.size() == 1 ? cells[0] : TCsvDb::RowText(cells);
        if (i == 0 && cells.size() == 1 && GuessType(cell) == "e" && !IsPlainNumberText(cell)) return false;
      }
      out = ToNumber(cell);
      return true;
    }
    // A first term typed as a number is handed on as its text: only a plain
    // number text reads back as that one number.
    if (i == 0 && !n->HoldsUnwrittenWholeNumber() && TypeLetterCharOf(n->Info) == 'e' && !IsPlainNumberText(n->Value()))
      return false;
    out = n->NumberValue();
    return true;
  };
  auto apply = [](long double l, char op, long double r, long double& out) -> bool {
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
  };
  // * / % ^ bind before + -, each level from left to right.
  std::size_t i = 0;
  auto product = [&](long double& out) -> bool {
    if (!termValue(i, out)) return false;
    while (i < plan.operators.size() && IsMultiplying(plan.operators[i])) {
      long double r;
      if (!termValue(i + 1, r) || !apply(out, plan.operators[i], r, out)) return false;
      ++i;
    }
    return true;
  };
  long double total;
  if (!product(total)) return false;
  while (i < plan.operators.size()) {
    char op = plan.operators[i++];
    long double r;
    if (!product(r)) return false;
    total = op == '+' ? total + r : total - r;
  }
  const bool whole = total > -1e15L && total < 1e15L && total == std::truncl(total);
  // The value's text, read back once when it is not whole, as the calculator's group.
  auto valueText = [&]() { return whole ? NumberText(total) : NumberText(ToNumber(NumberText(total))); };
  if (!plan.targetIndex.empty()) {
    // A#Iは ...: the reader would take I's value as a whole number written
    // out, read that text back as the row, and set the row in A's table.
    THashNode* var = Words.FindRemembered(plan.targetLookup, plan.target, false);
    if (!var || var->Kind != KindVariable || var->Reserved) return false;
    THashNode* index = Words.FindRemembered(plan.targetIndexLookup, plan.targetIndex, false);
    if (!index || index->Kind != KindVariable) return false;
    // A word named like the index with its は would be taken whole.
    if (Words.FindRemembered(plan.targetIndexWordLookup, plan.targetIndexWord, false)) return false;
    std::int64_t row = TruncInt(ToNumber(index->Value()));
    constexpr std::int64_t kMaxIndex = 1 << 24;
    if (row < 0 || row > kMaxIndex) return false;
    SetTypeLetter(ValueType, 'e');
    Cur += plan.source.size() - 1;
    var->SetRow(static_cast<std::size_t>(row), valueText());
    SetTypeLetter(var->Info, 's');
    return true;
  }
  SetTypeLetter(ValueType, 'e');
  THashNode* node = Words.FindRemembered(plan.targetLookup, plan.target, false);
  if (!node) node = NewVariable(plan.target);
  Cur += plan.source.size() - 1;
  if (whole && node->Kind == KindVariable && !node->Reserved) {
    // A whole number's text reads back as itself (a zero, -0 too, as 0).
    node->SetWholeNumber(static_cast<std::int64_t>(total));
    SetTypeLetter(node->Info, 'e');
  } else {
    StoreWhole(node, plan.target, valueText(), "e");
  }
  if ((*Cur == '\r' || *Cur == '\n') && PlansMayPassLineBreaks()) PassLineBreak();
  return true;
}

}  // namespace raku
