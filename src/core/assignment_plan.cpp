// Plans of the commonest statement: an assignment whose value is plain
// arithmetic on variables and numbers ("Sは S+I*7%13", "X = X*2") or one
// such term ("Xは 0", "Lは それ"). The plan
// keeps what the reader would find in the statement's text (the target, the
// terms and the operators) and computes the value with the calculator's
// rules: left to right, * / % ^ before + -, the same special cases, the same
// text of the result. Anything else, or anything unusual met while running
// (a name that is not a variable, an error to report), goes to the reader,
// which reads the statement as if no plan existed; nothing has happened by
// then, since a plan only reads variables.
#include <cmath>
#include <cstring>
#include <memory>

#include "base/csvdb.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/chars.h"
#include "core/place_table.h"
#include "core/plain_arithmetic.h"
#include "core/plain_join.h"
#include "core/plan_cache.h"
#include "core/raku.h"
#include "core/word_steps.h"

namespace raku {

struct AssignmentPlan {
  // The statement's bytes, its end included: a plan serves a place only
  // while the same text stands there.
  std::string source;
  std::weak_ptr<const std::string> holder;  // the text that held it
  bool usable = false;                      // false: the statement is not of this kind
  std::string target;
  // A#I は ...: the element's index variable (empty for a whole variable).
  std::string targetIndex;
  std::string targetIndexWord;  // the index as written, with its は
  PlainArithmetic value;
  // A value of terms joined by "&" (a whole variable's).
  std::unique_ptr<PlainJoin> join;
  // "S は S&…": the joined terms after the target's own "&" are appended to
  // it in place, as the reader's AppendInPlace appends them.
  bool appendsToTarget = false;
  // D の(key)は ...: the owner D, and the key's terms joined by "&".
  std::string memberOwner;
  std::unique_ptr<PlainJoin> memberKey;
  // Any other value of a whole variable: the text the reader's assignment
  // reads, and where it stands in the statement.
  bool byReader = false;
  std::string readerValue;
  std::size_t valueOffset = 0;
  // Where the statement ends (its line break, ";" or the end of the text),
  // and the line break passed after it, whose bytes end `source`.
  std::size_t endOffset = 0;
  KeptLineBreak lineBreak;
  mutable THashRaku::Remembered targetLookup, targetIndexLookup, targetIndexWordLookup, ownerLookup;
};

class AssignmentPlans {
 public:
  // Held while a value is read by the reader: the code it runs may fill
  // the table.
  PlaceTable<AssignmentPlan> byPlace;
};

namespace {

constexpr std::size_t kMaxPlans = 100000;

// D の(key)は ...: the reader pushes the owner, reads the group with its
// particle as one word and assigns to the member the group's value names.
// The key must be terms joined by "&" on one line, followed by は alone.
const char* CompileMemberTarget(TRakuBase& r, std::string_view owner, const char* p, AssignmentPlan& plan) {
  static const std::string& kHa = Sj("は");
  static const std::string& kNo = Sj("の");
  const char* open = p;
  std::string key = r.ReadParenthesised(p);
  if (!OnOneLine(open, p)) return nullptr;
  const char* particleEnd = p;
  SkipBlanks(particleEnd);
  if (WordAt(particleEnd) != kHa) return nullptr;
  const char* after = particleEnd;
  SkipSeparators(after);
  if (*after == '=' || *after == '&') return nullptr;
  auto join = std::make_unique<PlainJoin>();
  const char* k = key.c_str();
  if (!join->Compile(r, k) || *k != '\0') return nullptr;
  plan.memberOwner = std::string(owner.substr(0, owner.size() - kNo.size()));
  plan.memberKey = std::move(join);
  return particleEnd;
}

// Fills the target of `plan` from the statement at `start`: the place where
// the value begins, as the reader's word checks would leave it, or null when
// the statement is no assignment of these kinds.
const char* CompileTarget(TRakuBase& r, const char* start, AssignmentPlan& plan) {
  static const std::string& kHa = Sj("は");
  static const std::string& kNo = Sj("の");
  static const std::string& kAnd = Sj("そして");
  const char* p = start;
  unsigned char c = static_cast<unsigned char>(*p);
  if (IsWordDelimiter(c) || IsDigit(c) || c == '$' || IsHeredocStart(p)) return nullptr;
  std::string_view word = WordAt(p);
  if (word.empty() || word == kAnd) return nullptr;
  if (*p == '(' && word.size() > kNo.size() && EarlyWordStep(word, p) == WordStep::Owner)
    return CompileMemberTarget(r, word, p, plan);
  if (*p == '#') {
    // A#Iは ...: the index word carries the は; the reader splits it off.
    // The name itself must go through the reader's word checks unnoticed.
    static const std::string& kKai = Sj("回");
    static const std::string& kTe = Sj("て");
    static const std::string& kMoshi = Sj("もし");
    if (EndsWithChar(word, kNo) || EndsWithChar(word, kHa) || EndsWithChar(word, kKai) || EndsWithChar(word, kTe) ||
        word == kMoshi || HasOkurigana(word))
      return nullptr;
    ++p;
    unsigned char i = static_cast<unsigned char>(*p);
    if (IsWordDelimiter(i) || IsDigit(i) || i == '$' || i == '+' || IsHeredocStart(p)) return nullptr;
    std::string_view index = WordAt(p);
    if (!EndsWithChar(index, kHa) || index.size() <= kHa.size()) return nullptr;
    const char* after = p;
    SkipBlanks(after);
    if (*after == '#' || *after == '=' || *after == '&') return nullptr;
    plan.target = std::string(word);
    plan.targetIndex = std::string(index.substr(0, index.size() - kHa.size()));
    plan.targetIndexWord = std::string(index);
    if (FindAtBoundary(plan.target, "#") != std::string::npos) return nullptr;
    return p;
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
    return nullptr;
  } else if (EndsWithChar(word, kNo)) {
    return nullptr;
  } else if (EndsWithChar(word, kHa)) {
    plan.target = std::string(word.substr(0, word.size() - kHa.size()));
    value = p;
  } else {
    return nullptr;
  }
  if (plan.target.empty() || FindAtBoundary(plan.target, "#") != std::string::npos) return nullptr;
  return value;
}

// The value: terms and single operators, blanks between them, up to the end
// of the statement.
bool CompileValue(const char* value, AssignmentPlan& plan, const char* start) {
  const char* p = value;
  if (!plan.value.Compile(p, true)) {
    plan.value = PlainArithmetic();
    return false;
  }
  plan.source.assign(start, static_cast<std::size_t>(p - start) + 1);  // the end's byte too
  return true;
}

}  // namespace

namespace {

// A value of terms joined by "&" on one line. A value that begins with the
// target itself is planned only as the reader's append in place ("S は
// S&…", the target, its "&" and the terms to append); any other value that
// begins so is left to the reader.
void CompileJoin(TRakuBase& r, const char* start, const char* value, AssignmentPlan& plan) {
  int& LineNo = r.LineNo;
  const char* v = value;
  SkipBlanks(v);
  const char* terms = value;
  bool appends = false;
  if (std::strncmp(v, plan.target.data(), plan.target.size()) == 0) {
    const char* q = v + plan.target.size();
    SkipBlanks(q);
    if (*q != '&' || q[1] == '&' || plan.target.find('#') != std::string::npos) return;
    terms = q + 1;
    appends = true;
  }
  const int line = LineNo;
  auto join = std::make_unique<PlainJoin>();
  const char* end = terms;
  try {
    if (join->Compile(r, end) && OnOneLine(value, end)) {
      plan.join = std::move(join);
      plan.appendsToTarget = appends;
      plan.source.assign(start, static_cast<std::size_t>(end - start) + 1);  // the end's byte too
      plan.usable = true;
    }
  } catch (const std::exception&) {
    // The reader reports it.
  }
  LineNo = line;
}

}  // namespace

bool TRakuBase::RunPlannedAssignment(bool atStatementStart) {
  if (!PlanCacheEnabled() || !ArgStack.Empty()) return false;
  if (!assignmentPlans_) {
    assignmentPlans_ = std::make_shared<AssignmentPlans>();
    assignmentPlans_->byPlace.CountDropsIn(&planDrops_);
  }
  auto& plans = assignmentPlans_->byPlace;
  AssignmentPlan* found = plans.Find(Cur);
  if (found && found->usable && !PlannedTextStands(Cur, found->source, found->holder)) found = nullptr;
  if (!found) {
    if (plans.Size() >= kMaxPlans) plans.Clear();
    auto made = std::make_unique<AssignmentPlan>();
    AssignmentPlan& plan = *made;
    const int lineBefore = LineNo;
    const char* value = nullptr;
    try {
      value = CompileTarget(*this, Cur, plan);
    } catch (const std::exception&) {
      // The reader reports it.
    }
    LineNo = lineBefore;
    if (value) {
      plan.usable = CompileValue(value, plan, Cur);
      const bool wholeVariable = plan.targetIndex.empty() && !plan.memberKey;
      if (!plan.usable && wholeVariable) CompileJoin(*this, Cur, value, plan);
      // Any other value of a whole variable on one line: read by the
      // reader's own assignment, from the text it would read.
      if (!plan.usable && wholeVariable) {
        const char* end = value;
        const int line = LineNo;
        try {
          std::string text = TrimBlankStr(ReadRestOfStatement(end));
          if (OnOneLine(value, end)) {
            plan.byReader = true;
            plan.readerValue = std::move(text);
            plan.valueOffset = static_cast<std::size_t>(value - Cur);
            plan.source.assign(Cur, static_cast<std::size_t>(end - Cur) + 1);  // the end's byte too
            plan.usable = true;
          }
        } catch (const std::exception&) {
          // The reader reports it.
        }
        LineNo = line;
      }
    }
    if (plan.usable) {
      plan.endOffset = plan.source.size() - 1;
      const char* end = Cur + plan.endOffset;
      if (*end == '\r' || *end == '\n') {
        plan.lineBreak = LineBreakAt(end);
        plan.source.assign(Cur, plan.endOffset + plan.lineBreak.length);
      }
      plan.holder = RunningTextAt(Cur);
    }
    found = &plans.Put(Cur, std::move(made));
  }
  if (!found->usable) return false;
  if (atStatementStart) KnowPlan(Cur, found, true, found->source, found->holder);
  return RunAssignmentPlan(*found);
}

bool TRakuBase::RunAssignmentPlan(const AssignmentPlan& plan) {
  if (plan.join) {
    // Nothing runs while the terms are read: the plan cannot be dropped.
    if (!NestingFits(plan.join->nesting)) return false;
    // The terms are joined first: one of them may be the target itself. An
    // append joins them in a buffer kept for its next pass.
    static thread_local std::string appended;
    std::string joined;
    std::string& text = plan.appendsToTarget ? appended : joined;
    if (!plan.join->Evaluate(Words, text)) return false;
    THashNode* node = Words.FindRemembered(plan.targetLookup, plan.target, false);
    if (plan.appendsToTarget) {
      if (!node || node->Kind != KindVariable || node->Reserved) return false;
      node->MutableValue() += text;
      SetTypeLetter(node->Info, 's');
      SetTypeLetter(ValueType, 's');
      Cur += plan.endOffset;
    } else {
      SetTypeLetter(ValueType, 's');
      if (!node) node = NewVariable(plan.target);
      Cur += plan.endOffset;
      static const std::string kText = "s";
      StoreWhole(node, plan.target, std::move(text), kText);
    }
    if (plan.lineBreak.length && PlansMayPassLineBreaks()) PassKeptLineBreak(plan.lineBreak, Cur, LineNo);
    return true;
  }
  if (plan.byReader) {
    PlaceTable<AssignmentPlan>::Hold hold(assignmentPlans_->byPlace);
    const char* valuePlace = Cur + plan.valueOffset;
    const char* end = Cur + plan.endOffset;
    Cur = end;
    AssignValue(plan.target, valuePlace, plan.readerValue);
    if (Cur == end && plan.lineBreak.length && PlansMayPassLineBreaks()) PassKeptLineBreak(plan.lineBreak, Cur, LineNo);
    return true;
  }

  // The value: one term as the term reader gives it (a number literal as
  // written, a variable's text and type), or the arithmetic's number.
  const bool single = plan.value.operators.empty();
  PlainArithmetic::Value computed;
  char letter = 'e';
  const THashNode* source = nullptr;  // the variable of a single term
  if (single) {
    const PlainArithmetic::Term& term = plan.value.terms[0];
    if (term.isElement || term.isMember) return false;
    if (!term.isNumber) {
      THashNode* n = Words.FindRemembered(term.lookup, term.name, false);
      if (!n || n->Kind != KindVariable) return false;
      source = n;
      letter = TypeLetterCharOf(n->Info);
    }
  } else {
    // The calculator's two levels of nesting must fit, or the reader reports it.
    if (!NestingFits(2 + plan.value.extraNesting)) return false;
    if (!plan.value.Evaluate(Words, computed)) return false;
  }
  // A whole number whose text is its digits can stay unwritten: a computed
  // one, or a variable's that holds one.
  bool whole;
  std::int64_t wholeValue = 0;
  if (!single) {
    whole = computed.isWhole;
    wholeValue = computed.whole;
  } else if (source) {
    whole = source->KeptWholeNumber(wholeValue);
  } else {
    whole = plan.value.terms[0].wholeAsWritten;
    wholeValue = plan.value.terms[0].whole;
  }
  auto valueText = [&]() -> std::string {
    if (!single) return computed.Text();
    return source ? source->Value() : plan.value.terms[0].literal;
  };
  if (plan.memberKey) {
    // A part's property is written by the part layer: left to the reader.
    THashNode* owner = Words.FindRemembered(plan.ownerLookup, plan.memberOwner, false);
    if (owner && owner->Kind == KindObject) return false;
    if (!NestingFits(plan.memberKey->nesting)) return false;
    std::string key;
    if (!plan.memberKey->Evaluate(Words, key)) return false;
    SetTypeLetterOrClear(ValueType, letter);
    Cur += plan.endOffset;
    WriteMember(plan.memberOwner, key, valueText(), ValueType);
    if (plan.lineBreak.length && PlansMayPassLineBreaks()) PassKeptLineBreak(plan.lineBreak, Cur, LineNo);
    return true;
  }
  if (!plan.targetIndex.empty()) {
    // A#Iは ...: the reader would take I's value as a whole number written
    // out, read that text back as the row, and set the row in A's table.
    THashNode* var = Words.FindRemembered(plan.targetLookup, plan.target, false);
    if (!var || var->Kind != KindVariable || var->Reserved) return false;
    THashNode* index = Words.FindRemembered(plan.targetIndexLookup, plan.targetIndex, false);
    if (!index || index->Kind != KindVariable) return false;
    // A word named like the index with its は would be taken whole.
    if (Words.FindRemembered(plan.targetIndexWordLookup, plan.targetIndexWord, false)) return false;
    std::int64_t row;
    if (!index->KeptWholeNumber(row)) row = TruncInt(ToNumber(index->Value()));
    constexpr std::int64_t kMaxIndex = 1 << 24;
    if (row < 0 || row > kMaxIndex) return false;
    SetTypeLetterOrClear(ValueType, letter);
    Cur += plan.endOffset;
    var->SetRow(static_cast<std::size_t>(row), valueText());
    SetTypeLetter(var->Info, 's');
    return true;
  }
  SetTypeLetterOrClear(ValueType, letter);
  THashNode* node = Words.FindRemembered(plan.targetLookup, plan.target, false);
  if (!node) node = NewVariable(plan.target);
  Cur += plan.endOffset;
  if (whole && node->Kind == KindVariable && !node->Reserved) {
    // A whole number's text reads back as itself (a zero, -0 too, as 0).
    node->SetWholeNumber(wholeValue);
    SetTypeLetterOrClear(node->Info, letter);
  } else {
    StoreWhole(node, plan.target, valueText(), letter ? std::string(1, letter) : std::string());
  }
  if (plan.lineBreak.length && PlansMayPassLineBreaks()) PassKeptLineBreak(plan.lineBreak, Cur, LineNo);
  return true;
}

}  // namespace raku
