// Plans of command statements: argument words with their particles and the
// command that ends the statement ("Lの中で Jから 1つ 切り出す", "「…」を 表示",
// "戻る"). The plan keeps the words the reader would push, in order, and,
// when the last word named a command as the plan was made, which word fills
// which of its slots. A run expands the literals where the reader would,
// checks that the word still names the same command, and calls its handler
// on the bound words; otherwise it pushes the words and lets the statement
// end as the reader ends it. Anything else is left to the reader.
#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/arg_hint.h"
#include "core/args.h"
#include "core/binding.h"
#include "core/chars.h"
#include "core/place_table.h"
#include "core/plan_cache.h"
#include "core/raku.h"
#include "core/word_steps.h"

namespace raku {

struct StatementPlan {
  // The statement's bytes, its end included: a plan serves a place only
  // while the same text stands there.
  std::string source;
  std::weak_ptr<const std::string> holder;  // the text that held it
  bool usable = false;
  // Not usable: the statement begins with a word and an assignment ("Aは",
  // "A="), which the assignment plans serve.
  bool assignment = false;
  struct Token {
    bool literal = false;
    // The word as the reader pushes it; for a literal, its particle only.
    std::string text;
    std::string literal_;          // a literal as written
    std::size_t afterLiteral = 0;  // where the reader stands once it is read
  };
  std::vector<Token> tokens;  // the arguments, then the command's word
  // Head: the statement's last word heads a block (繰り返す, 反復, ループ):
  // its command runs at once and reads the block from where the word ends.
  enum class End { Break, Semicolon, Text, Head } end = End::Break;
  std::size_t endOffset = 0;  // where Cur stands as the statement runs
  // End::Break: the line break passed after the statement, whose bytes end
  // `source`.
  KeptLineBreak lineBreak;
  // The binding to the command the last word named when the plan was made.
  const THashNode* command = nullptr;
  int commandId = -1;
  bool omitted = false;
  static constexpr std::size_t kSore = static_cast<std::size_t>(-1);
  std::vector<std::size_t> slotToken;  // per slot: the token, or kSore
  std::vector<std::size_t> slotStrip;  // per slot: particle bytes to drop
  std::string soreWord;                // それ with the first slot's particle
  std::vector<ArgHint> slotHints;      // per slot: the bound word's form
  // Per slot: the bound word with its particle dropped, when it is no literal.
  std::vector<std::string> slotText;
  bool anyLiteral = false;
  mutable THashRaku::Remembered commandLookup;
  // When the bound word's Args was last found to be its command's pattern.
  mutable std::uint64_t argsCheckedAt = ~std::uint64_t{0};
  // When the word was last found to name the command (THashRaku::Changes).
  mutable std::uint64_t commandStoodAt = ~std::uint64_t{0};
  mutable const THashNode* argsCheckedNode = nullptr;
};

class StatementPlans {
 public:
  // Held while a plan runs: the code it runs may fill the table.
  PlaceTable<StatementPlan> byPlace;
};

namespace {

constexpr std::size_t kMaxPlans = 100000;

bool IsWordStart(const char* p) {
  unsigned char c = static_cast<unsigned char>(*p);
  return !IsWordDelimiter(c) && c != '$' && !IsDigit(c) && !IsHeredocStart(p);
}

// Reads the statement at `start` as the reader would; false when any part
// of it is something the plan does not cover.
bool Compile(TRakuBase& r, const char* start, StatementPlan& plan) {
  static const std::string& kAnd = Sj("そして");
  const char* p = start;
  for (;;) {
    StatementPlan::Token token;
    std::string asPushed;  // the word the reader's checks see
    bool plain = false;    // a word, neither a literal nor a number
    if (*p == '"' || *p == '`') {
      const char* q = p;
      token.literal = true;
      token.literal_ = r.ReadLiteral(q);
      token.afterLiteral = static_cast<std::size_t>(q - start);
      const char* chain = q;
      SkipBlanks(chain);
      if (*chain == '&' && chain[1] != '&') return false;
      token.text = r.ReadWord(q);
      // The checks look only at the end of a quoted word, never inside it.
      asPushed = "``" + token.text;
      p = q;
    } else if (IsDigit(static_cast<unsigned char>(*p))) {
      const char* q = p;
      token.text = ReadNumberLiteral(q);
      if (token.text.empty() || IsOperatorChar(static_cast<unsigned char>(*q))) return false;
      unsigned char c = static_cast<unsigned char>(*q);
      if (c != '\r' && c != '\n' && c != ',' && c != ';' && c != 0xA4) token.text += r.ReadWord(q);
      asPushed = token.text;
      p = q;
    } else if (IsWordStart(p)) {
      token.text = r.ReadWord(p);
      if (token.text.empty() || token.text == kAnd) return false;
      asPushed = token.text;
      plain = true;
    } else {
      return false;
    }
    WordStep step = EarlyWordStep(asPushed, p);
    if (step == WordStep::Argument) step = LateWordStep(asPushed, p);
    if (step == WordStep::Head && plain) {
      // The reader runs the statement as soon as it has read the word.
      plan.tokens.push_back(std::move(token));
      const char* q = p;
      SkipSeparators(q);  // as far as the early steps looked
      plan.end = StatementPlan::End::Head;
      plan.endOffset = static_cast<std::size_t>(p - start);
      plan.source.assign(start, static_cast<std::size_t>(q - start) + 1);  // the byte they saw too
      return true;
    }
    if (step != WordStep::Argument && step != WordStep::Owner) {
      plan.assignment = plan.tokens.empty() && plain && (step == WordStep::Topic || step == WordStep::Assign);
      return false;
    }
    plan.tokens.push_back(std::move(token));

    const char* q = p;
    unsigned char lastSkipped = 0;
    while (IsSeparator(static_cast<unsigned char>(*q))) lastSkipped = static_cast<unsigned char>(*q++);
    bool ends = true;
    if (*q == '\0') {
      plan.end = StatementPlan::End::Text;
      plan.endOffset = static_cast<std::size_t>(q - start);
    } else if (*q == '\r' || *q == '\n') {
      if (lastSkipped == ',') return false;  // the statement goes on after the line break
      plan.end = StatementPlan::End::Break;
      plan.endOffset = static_cast<std::size_t>(q - start);
    } else if (*q == ';') {
      plan.end = StatementPlan::End::Semicolon;
      plan.endOffset = static_cast<std::size_t>(q + 1 - start);
    } else {
      ends = false;
    }
    if (ends) {
      // The statement ends in a plain word that is not bound to the next.
      if (step != WordStep::Argument || !plain) return false;
      plan.source.assign(start, static_cast<std::size_t>(q - start) + 1);  // the end's byte too
      return true;
    }
    p = q;
  }
}

// What reading `word` as a value comes to, when that is plain: a number
// literal read back as itself, or one word looked up as a name.
ArgHint::Form FormOf(const std::string& word) {
  static const std::string& kNo = Sj("の");
  if (word.empty()) return ArgHint::Any;
  const char* p = word.c_str();
  if (IsDigit(static_cast<unsigned char>(*p))) {
    std::string number = ReadNumberLiteral(p);
    return *p == '\0' && number == word ? ArgHint::Number : ArgHint::Any;
  }
  if (!IsWordStart(p)) return ArgHint::Any;
  while (*p) {
    if (IsWordDelimiter(static_cast<unsigned char>(*p))) return ArgHint::Any;
    p += CharLen(p);
  }
  // A word ending in の may read a member of the word before it.
  if (EndsWithChar(word, kNo) && word.size() > kNo.size()) return ArgHint::Any;
  return ArgHint::Name;
}

// The binding of the words to the command the last word names now, when
// the statement is free of errors the reader would report.
void PrepareBinding(TRakuBase& r, StatementPlan& plan) {
  THashNode* node = r.Words.FindAny(plan.tokens.back().text, true);
  if (!node || node->Kind != KindCommand) return;
  int id = node->Tag;
  if (id < 0 || id >= static_cast<int>(r.Commands.size())) return;
  const CommandDef& def = r.Commands[id];
  if (!def.Callable() || node->Args() != def.pattern) return;
  const std::size_t n = def.particles.size();
  std::vector<std::string> words;
  std::vector<std::size_t> tokenOf;
  bool omitted = n == plan.tokens.size();  // one word fewer than the slots
  if (omitted) {
    plan.soreWord = Sj("それ") + def.particles[0];
    words.push_back(plan.soreWord);
    tokenOf.push_back(StatementPlan::kSore);
  }
  for (std::size_t i = 0; i + 1 < plan.tokens.size(); ++i) {
    const auto& t = plan.tokens[i];
    words.push_back(t.literal ? "``" + t.text : t.text);
    tokenOf.push_back(i);
  }
  if (words.size() < n) return;
  SlotBinding b = BindSlots(def.particles, words, false);
  if (b.missing != SlotBinding::kNone || !b.leftover.empty()) return;
  plan.slotToken.resize(n);
  plan.slotStrip = b.strip;
  for (std::size_t slot = 0; slot < n; ++slot) plan.slotToken[slot] = tokenOf[b.source[slot]];
  plan.slotHints.resize(n);
  for (std::size_t slot = 0; slot < n; ++slot) {
    std::size_t t = plan.slotToken[slot];
    if (t != StatementPlan::kSore && plan.tokens[t].literal) continue;
    const std::string& word = t == StatementPlan::kSore ? plan.soreWord : plan.tokens[t].text;
    ArgHint& hint = plan.slotHints[slot];
    const std::string bare = word.substr(0, word.size() - plan.slotStrip[slot]);
    hint.form = FormOf(bare);
    if (hint.form == ArgHint::Number) {
      hint.number = ToNumber(bare);
      hint.wholeKnown = IsWholeNumberText(bare);
      if (hint.wholeKnown) hint.whole = static_cast<std::int64_t>(hint.number);
    }
  }
  plan.slotText.resize(n);
  for (std::size_t slot = 0; slot < n; ++slot) {
    std::size_t t = plan.slotToken[slot];
    if (t != StatementPlan::kSore && plan.tokens[t].literal) continue;
    const std::string& word = t == StatementPlan::kSore ? plan.soreWord : plan.tokens[t].text;
    plan.slotText[slot] = word.substr(0, word.size() - plan.slotStrip[slot]);
  }
  for (const auto& t : plan.tokens) plan.anyLiteral = plan.anyLiteral || t.literal;
  plan.omitted = omitted;
  plan.command = node;
  plan.commandId = id;
}

// The word's argument pattern is still its command's; checked again only
// after some word's Args changed.
bool ArgsStand(const StatementPlan& plan, const THashNode& node, const CommandDef& def) {
  const std::uint64_t changes = THashNode::ArgsChanges();
  if (plan.argsCheckedAt == changes && plan.argsCheckedNode == &node) return true;
  if (node.Args() != def.pattern) return false;
  plan.argsCheckedAt = changes;
  plan.argsCheckedNode = &node;
  return true;
}

}  // namespace

bool TRakuBase::RunPlannedStatement() {
  if (!PlanCacheEnabled() || !ArgStack.Empty() || LooseBinding || LineStop || StepBudget != 0 || HandlerRunning)
    return false;
  if (!statementPlans_) {
    statementPlans_ = std::make_shared<StatementPlans>();
    statementPlans_->byPlace.CountDropsIn(&planDrops_);
  }
  auto& plans = statementPlans_->byPlace;
  StatementPlan* found = plans.Find(Cur);
  if (found && found->usable && !PlannedTextStands(Cur, found->source, found->holder)) found = nullptr;
  if (!found) {
    if (plans.Size() >= kMaxPlans) plans.Clear();
    auto plan = std::make_unique<StatementPlan>();
    try {
      plan->usable = Compile(*this, Cur, *plan);
      if (plan->usable) PrepareBinding(*this, *plan);
      if (plan->usable && plan->end == StatementPlan::End::Break) {
        plan->lineBreak = LineBreakAt(Cur + plan->endOffset);
        plan->source.assign(Cur, plan->endOffset + plan->lineBreak.length);
      }
      if (plan->usable) plan->holder = RunningTextAt(Cur);
    } catch (const std::exception&) {
      plan->usable = false;  // the reader reports it
    }
    found = &plans.Put(Cur, std::move(plan));
  }
  // The reader would go on to the assignment plans, with nothing done on the way.
  if (!found->usable) return found->assignment && RunPlannedAssignment(true);
  KnowPlan(Cur, found, false, found->source, found->holder);
  RunStatementPlan(*found);
  return true;
}

// Whether the word the plan bound still names the command it named.
bool TRakuBase::PlannedCommandStands(const StatementPlan& plan) {
  const int id = plan.commandId;
  if (plan.commandStoodAt == Words.Changes() && plan.argsCheckedAt == THashNode::ArgsChanges()) {
    // No name changed since the word was found: the lookup would give it.
    const THashNode* node = plan.command;
    return node->Kind == KindCommand && node->Tag == id && Commands[id].Callable();
  }
  THashNode* node = Words.FindRemembered(plan.commandLookup, plan.tokens.back().text, true);
  if (node != plan.command || node->Kind != KindCommand || node->Tag != id || !Commands[id].Callable() ||
      !ArgsStand(plan, *node, Commands[id]))
    return false;
  plan.commandStoodAt = Words.Changes();
  return true;
}

void TRakuBase::RunStatementPlan(const StatementPlan& plan) {
  if (plan.anyLiteral || !plan.command || !PlannedCommandStands(plan)) {
    RunStatementPlanByWords(plan);
    return;
  }
  // Every word is the plan's own: the handler reads them in place.
  PlaceTable<StatementPlan>::Hold hold(statementPlans_->byPlace);
  Cur += plan.endOffset;
  const char* atEnd = Cur;
  ArgOmitted = plan.omitted;
  Args args(*this, &plan.slotText, plan.omitted, plan.slotHints.data());
  RunHandler(Commands[plan.commandId], args);
  FailOnLeftovers(plan.tokens.back().text, atEnd);
  if (plan.end == StatementPlan::End::Break && Cur == atEnd) PassKeptLineBreak(plan.lineBreak, Cur, LineNo);
}

// The words as the reader pushes them, literals expanded, then the command
// the plan bound, or the reader's own ending of the statement.
void TRakuBase::RunStatementPlanByWords(const StatementPlan& plan) {
  PlaceTable<StatementPlan>::Hold hold(statementPlans_->byPlace);
  const char* start = Cur;
  const std::size_t count = plan.tokens.size();
  const std::string& commandWord = plan.tokens.back().text;  // never a literal
  // The words as the reader pushes them: a literal is expanded where the
  // reader stands after reading it, in the order of the statement. Without
  // literals the words are the plan's own.
  std::vector<std::string> words;
  if (plan.anyLiteral || !plan.command) {
    words.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const auto& t = plan.tokens[i];
      if (t.literal) {
        Cur = start + t.afterLiteral;
        words[i] = Quote(ExpandLiteral(t.literal_));
        words[i] += t.text;
      } else {
        words[i] = t.text;
      }
    }
  }
  Cur = start + plan.endOffset;
  const char* atEnd = Cur;

  bool ran = false;
  if (plan.command) {
    int id = plan.commandId;
    if (PlannedCommandStands(plan)) {
      ArgOmitted = plan.omitted;
      // Literals fill slots here (RunStatementPlan runs the plans without
      // them): the bound words are built, the others the plan's own.
      const std::size_t n = plan.slotToken.size();
      std::vector<std::string> bound = Args::SpareWords();
      bound.resize(n);
      for (std::size_t slot = 0; slot < n; ++slot) {
        std::size_t t = plan.slotToken[slot];
        if (t != StatementPlan::kSore && plan.tokens[t].literal) {
          std::string& w = words[t];
          w.resize(w.size() - plan.slotStrip[slot]);
          bound[slot] = std::move(w);
        } else {
          bound[slot] = plan.slotText[slot];
        }
      }
      CallHandler(Commands[id], std::move(bound), plan.omitted, plan.slotHints.data());
      FailOnLeftovers(commandWord, atEnd);
      ran = true;
    }
  }
  if (!ran) {
    if (words.empty()) {
      for (const auto& t : plan.tokens) ArgStack.Push(t.text);
    } else {
      for (auto& w : words) ArgStack.Push(std::move(w));
    }
    ExecuteStatement();
  }
  if (plan.end == StatementPlan::End::Break && Cur == atEnd) PassKeptLineBreak(plan.lineBreak, Cur, LineNo);
}

void TRakuBase::KnowPlan(const char* place, const void* plan, bool assignment, const std::string& source,
                         const std::weak_ptr<const std::string>& holder) {
  // ReadStatementToken tries もし before any plan: a plan found there is
  // left to it.
  if (place[0] == '\x82' && place[1] == '\xE0') return;
  KnownPlan& known = knownPlans_[KnownPlanSlot(place)];
  known.place = place;
  known.plan = plan;
  known.source = &source;
  known.holder = &holder;
  known.drops = planDrops_;
  known.assignment = assignment;
}

}  // namespace raku
