// Statement ends: the word checks of the reader, argument binding by
// particle, dispatch to the handler, and assignment.
#include <algorithm>

#include "base/csvdb.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/arg_hint.h"
#include "core/args.h"
#include "core/binding.h"
#include "core/chars.h"
#include "core/line_prefix.h"
#include "core/modules.h"
#include "core/raku.h"
#include "core/word_steps.h"

namespace raku {

namespace {

// True only for a word that runs when named: a command, a label or a DLL entry point. A null word
// gives false, so a failed lookup can be passed straight in.
bool IsCallable(const THashNode* n) {
  return n && (n->Kind == KindCommand || n->Kind == KindLabel || n->Kind == KindDll);
}

}  // namespace

// A word such as `大`と表示 carries its command after the particle of a
// literal with no blank between them: split it into the argument (the
// literal and its particle) and the callable word after it. Only a complete
// literal is split off: a plain word that merely ends in a command's name
// (レジストリにDWORDを書く) stays one word, so an unknown word runs nothing.
bool TRakuBase::SplitParticleCommand(const std::string& word, std::string& argument, THashNode*& command) {
  // Each particle is tried in turn, and the first whose remainder names a callable word wins. A
  // particle whose remainder names no such word is simply skipped.
  static const char* const kParticles[] = {"から", "まで", "より", "を", "に", "へ", "で", "と", "の", "が"};
  if (word.empty() || word[0] != '`') return false;
  // Walks the literal character by character from just after the opening backquote; CharLen steps
  // over a whole double-byte character, so a trail byte is never taken for a backquote.
  std::size_t i = 1;
  for (;;) {
    // The closing backquote was never found, so nothing is split.
    if (i >= word.size()) return false;
    std::size_t len = CharLen(word, i);
    if (len == 1 && word[i] == '`') {
      // A doubled backquote stands for one backquote inside the literal: in "`a``b`を表示" the scan
      // passes the pair and stops after the final backquote, leaving i on "を".
      if (i + 1 < word.size() && word[i + 1] == '`') {
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    i += len;
  }
  for (const char* particle : kParticles) {
    const std::string& pt = Sj(particle);
    if (word.compare(i, pt.size(), pt) != 0) continue;
    std::size_t rest = i + pt.size();
    // A particle that ends the word leaves no command name after it.
    if (rest >= word.size()) continue;
    THashNode* n = Words.FindAny(std::string_view(word).substr(rest), true);
    if (IsCallable(n)) {
      // The argument keeps the literal and its particle, so binding by particle still sees the
      // particle.
      argument = word.substr(0, rest);
      command = n;
      return true;
    }
  }
  return false;
}

// `token` is taken by value because several steps trim its ending before passing it on or moving
// it onto the stack.
void TRakuBase::WordChecks(std::string token) {
  static const std::string& kHa = Sj("は");
  static const std::string& kKai = Sj("回");
  static const std::string& kNoToki = Sj("の時");

  switch (EarlyWordStep(token, Cur)) {
    case WordStep::Assign:
      // The separators are skipped, then ++Cur steps over the single byte that follows them before
      // the value is read.
      SkipSeparators(Cur);
      ++Cur;
      Assign(token, Cur);
      return;
    case WordStep::Concat:
      // Only a variable's name is replaced, by its quoted value, so the chain joins the value
      // rather than the name; any other word stays as written.
      if (THashNode* n = Words.FindAny(token, false); n && n->Kind == KindVariable) token = Quote(n->Value());
      token += ReadConcatChain(Cur);
      token += ReadParticle(Cur);
      ArgStack.Push(std::move(token));
      return;
    case WordStep::Owner:
      ArgStack.Push(std::move(token));
      // The owner stays on the stack for the member assignment or statement that follows; its next
      // token is read at once when any text remains.
      if (*Cur) ReadStatementToken();
      return;
    case WordStep::Topic:
      // The trailing "は" is cut off so that Assign receives the bare target name.
      token.resize(token.size() - kHa.size());
      Assign(token, Cur);
      return;
    case WordStep::Times:
      token.resize(token.size() - kKai.size());
      TimesLoop(token);
      return;
    case WordStep::Choice:
      token.resize(token.size() - kNoToki.size());
      CaseChoice(token);
      return;
    case WordStep::TeForm: {
      // Runs its command at once; a word that names none goes on below.
      THashNode* n = Words.FindAny(token, true);
      if (IsCallable(n)) {
        // A "(" right after the word makes it a function call, with its arguments in parentheses.
        if (*Cur == '(') {
          FunctionCallStatement(n, token);
          return;
        }
        RunWordNow(n);
        return;
      }
      std::string argument;
      // The split is tried only without "(" after the word, so a literal glued to a command still
      // runs at once.
      if (*Cur != '(' && SplitParticleCommand(token, argument, n)) {
        ArgStack.Push(std::move(argument));
        RunWordNow(n);
        return;
      }
      break;
    }
    default:
      break;
  }
  switch (LateWordStep(token, Cur)) {
    case WordStep::Head:
      ArgStack.Push(std::move(token));
      ExecuteStatement();
      return;
    case WordStep::Call:
      if (THashNode* n = Words.FindAny(token, true); IsCallable(n)) {
        FunctionCallStatement(n, token);
        return;
      }
      break;
    default:
      break;
  }
  // An argument word (or the command at the end of the statement).
  ArgStack.Push(std::move(token));
  const char* p = Cur;
  SkipSeparators(p);
  if (*p == '\0') {
    Cur = p;
    ExecuteStatement();
  }
}

void TRakuBase::RunWordNow(THashNode* word) {
  if (word->Kind == KindCommand) {
    const char* reading = Cur;
    Dispatch(word);
    // The command set Cur to null while reading was under way, which ends the program. A null Cur
    // on entry raises nothing.
    if (reading && !Cur) throw EProgramEnded{};
  } else if (word->Kind == KindLabel) {
    CallLabelAsFunction(word, true);
  } else if (word->Kind == KindDll) {
    DispatchForeign(word);
  }
}

void TRakuBase::ExecuteStatement() {
  if (ArgStack.Empty()) return;
  const char* statementPos = Cur;
  // The last word pushed is the command, and the words beneath it are its arguments.
  std::string word = ArgStack.Pop();
  // A word of the form \<digits> names a command by its id. Any other text after the backslash
  // leaves the id at -1, which DispatchId reports as a broken link. Arguments are then passed
  // without binding by particle.
  if (!word.empty() && word[0] == '\\') {
    int id = -1;
    std::string digits = word.substr(1);
    if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return IsDigit(c); }))
      id = std::stoi(digits);
    DispatchId(id, word, false);
  } else {
    THashNode* node = Words.FindAny(word, true);
    if (!node) {
      std::string argument;
      // The unknown word may be a literal glued to its command; from here on `word` is the
      // command's name, which the leftover message uses.
      if (SplitParticleCommand(word, argument, node)) {
        ArgStack.Push(std::move(argument));
        word = node->Name;
      }
    }
    // A statement that Parts takes as a clear-event statement needs no word of its own, but it
    // still must leave no stray words.
    if (!node && Parts && Parts->ClearEventStatement(*this, word)) {
      FailOnLeftovers(word, statementPos);
      return;
    }
    if (!node) {
      std::string text;
      // The message lists every stacked word, oldest first and joined by commas, then the unknown
      // word; the stack is emptied first.
      for (const auto& w : ArgStack.Items()) text += w + ",";
      ArgStack.Clear();
      text += word;
      Fail(Msg::Undefined, {TrimBlank(text)});
    }
    switch (node->Kind) {
      case KindCommand:
        Dispatch(node);
        break;
      case KindLabel:
        CallLabel(node);
        break;
      case KindDll:
        DispatchForeign(node);
        break;
      case KindVariable:
      case KindObject:
        // A variable or object in command position is a syntax error; the message names the word
        // and adds that a variable cannot be run.
        FailText(Text(Msg::BadSyntax, {word}) + Text(Msg::CannotRunVariable));
      default:
        break;
    }
  }
  // Words still stacked after the command ran were not taken by it.
  FailOnLeftovers(word, statementPos);
}

void TRakuBase::FailOnLeftovers(const std::string& word, const char* statementPos) {
  if (ArgStack.Empty()) return;
  std::string rest = TakeLeftoverWords();
  // The command may have moved Cur (a call, a jump): the message names the
  // line of the statement.
  const char* moved = Cur;
  Cur = statementPos;
  ERaku error = MakeError(Text(Msg::TooManyArgs, {word, rest}));
  // Cur is put back where the command left it before the error is thrown; only the message's
  // position used the statement's place.
  Cur = moved;
  throw error;
}

std::string TRakuBase::TakeLeftoverWords() {
  std::string rest;
  for (std::size_t i = 0; i < ArgStack.Count(); ++i) {
    // The leftover words are joined one per line ("\r\n"), oldest first, and the stack is then
    // emptied.
    if (i) rest += "\r\n";
    rest += ArgStack.Peek(i);
  }
  ArgStack.Clear();
  return rest;
}

void TRakuBase::BindArguments(const CommandDef& def, const std::string& name) {
  const std::size_t n = def.particles.size();
  auto& items = ArgStack.Items();
  static const std::string& kSore = Sj("それ");
  ArgOmitted = false;
  // Exactly one word short: "それ" fills the first slot, with that slot's particle unless binding is
  // loose. For a pattern of two particles and the stack [xを], the stack becomes [それ+p0, xを].
  if (n == items.size() + 1) {
    items.insert(items.begin(), LooseBinding ? kSore : kSore + def.particles[0]);
    ArgOmitted = true;
  }
  if (items.size() < n) FailText(Text(Msg::BadArguments, {name}) + Text(Msg::TooFewArgs, {def.pattern}));
  // The usual statement: one word per slot, in the slots' order. Each slot
  // then takes the word in its own place, and nothing moves.
  if (items.size() == n) {
    bool inOrder = true;
    // This fast path needs each word to carry its own slot's particle, in slot order; loose
    // binding accepts any word.
    for (std::size_t slot = 0; slot < n && inOrder; ++slot)
      inOrder = LooseBinding || ParticleMatches(items[slot], def.particles[slot]);
    if (inOrder) {
      for (std::size_t slot = 0; slot < n; ++slot) {
        std::string& w = items[slot];
        w.resize(w.size() - ParticleBytesToDrop(w, def.particles[slot], LooseBinding));
      }
      return;
    }
  }
  // The general case: BindSlots picks a source word and the bytes to strip for each slot, and
  // names the first slot that no word filled.
  SlotBinding b = BindSlots(def.particles, items, LooseBinding);
  if (b.missing != SlotBinding::kNone)
    FailText(Text(Msg::BadArguments, {name}) + Text(Msg::ParticleMissing, {def.pattern, def.particles[b.missing]}));
  std::vector<std::string> bound;
  bound.reserve(items.size());
  // Words that fill no slot go first and the slot words last, in slot order, because the
  // dispatcher takes the top n words as the arguments. Leftovers thus stay below them for the
  // leftover check.
  for (std::size_t i : b.leftover) bound.push_back(std::move(items[i]));
  for (std::size_t slot = 0; slot < n; ++slot) {
    std::string& w = items[b.source[slot]];
    w.resize(w.size() - b.strip[slot]);
    bound.push_back(std::move(w));
  }
  items.swap(bound);
  // A stack of more than 5000 words fails here.
  if (items.size() > 5000) Fail(Msg::StackFull);
}

void TRakuBase::Dispatch(THashNode* word) {
  int id = word->Tag;
  // The command's Tag is its index in Commands; a word whose Args differ from the registered
  // pattern was renamed with a new pattern.
  if (id >= 0 && id < static_cast<int>(Commands.size()) && word->Args() != Commands[id].pattern) {
    // A command renamed with a new pattern (名義変更) binds by that pattern.
    CommandDef renamed = Commands[id];
    renamed.pattern = word->Args();
    renamed.particles = PatternParticles(word->Args());
    DispatchDef(renamed, true);
    return;
  }
  DispatchId(id, word->Name, true);
}

void TRakuBase::DispatchId(int id, const std::string& wordName, bool bind) {
  // An id out of range or a definition that cannot be called is a broken link, named by the word.
  if (id < 0 || id >= static_cast<int>(Commands.size()) || !Commands[id].Callable()) Fail(Msg::BrokenLink, {wordName});
  DispatchDef(Commands[id], bind);
}

void TRakuBase::DispatchDef(const CommandDef& def, bool bind) {
  std::size_t n = def.particles.size();
  if (bind) {
    BindArguments(def, def.name);
  } else {
    ArgOmitted = false;
  }
  // Binding by position is for this command's own words only.
  LooseBinding = false;
  std::vector<std::string> words;
  auto& items = ArgStack.Items();
  std::size_t take = std::min(n, items.size());
  // The top `take` words are moved off the stack; any fewer than the slot count (possible when not
  // binding) are padded with empty strings.
  words.assign(std::make_move_iterator(items.end() - take), std::make_move_iterator(items.end()));
  items.resize(items.size() - take);
  words.resize(n);
  CallHandler(def, std::move(words), ArgOmitted);
}

void TRakuBase::DispatchForeign(THashNode* word) {
  // A DLL word's Obj is its ForeignFunction; with none it is a broken link.
  auto* fn = static_cast<ForeignFunction*>(word->Obj());
  if (!fn) Fail(Msg::BrokenLink, {word->Name});
  CommandDef def;
  def.name = word->Name;
  def.pattern = word->Args();
  // The definition is built afresh from the word's current Args at each call, so a changed pattern
  // binds at once.
  def.particles = PatternParticles(def.pattern);
  BindArguments(def, def.name);
  LooseBinding = false;
  std::size_t n = def.particles.size();
  auto& items = ArgStack.Items();
  std::size_t take = std::min(n, items.size());
  std::vector<std::string> words(std::make_move_iterator(items.end() - take), std::make_move_iterator(items.end()));
  items.resize(items.size() - take);
  words.resize(n);
  Args args(*this, std::move(words), ArgOmitted);
  // Every failure of an imported function is reported as a system error of
  // the word, followed by what went wrong.
  std::string prefix = RawText(Msg::SystemError) + Text(Msg::DllCallFailed, {def.name});
  try {
    fn->Call(*this, args);
  } catch (const ERaku&) {
    // An ERaku carries no added reason, so the prefix alone is reported; an EPlain's message is
    // appended to it.
    throw MakeError(prefix);
  } catch (const EPlain& e) {
    throw MakeError(prefix + e.message);
  }
}

// Loads the module of a command's family and takes the handlers of all its
// commands from the module's copy of the family's table.
Handler TRakuBase::LoadModuleHandler(const CommandDef& def) {
  const Family* family = def.family;
  // The module exports a lookup named "rakupo_" plus the module name plus "_family", which returns
  // its copy of the family's table by family name.
  std::string symbol = std::string("rakupo_") + family->module + "_family";
  auto lookup = reinterpret_cast<ModuleFamilyLookup>(ModuleSymbol(OpenModule(family->module), symbol.c_str()));
  const Family* loaded = lookup(family->name);
  // The loaded table must match the built-in one row for row, since handlers are taken by row
  // index.
  if (!loaded || loaded->commands.size() != family->commands.size()) {
    Fail(Msg::ModuleUnavailable, {family->module, family->name});
  }
  // Every command of the family receives its handler, so later calls find def.handler set and the
  // module is looked up only once.
  for (CommandDef& c : Commands) {
    if (c.family == family) c.handler = loaded->commands[c.row].handler;
  }
  if (!loaded->commands[def.row].handler) Fail(Msg::BrokenLink, {def.name});
  return loaded->commands[def.row].handler;
}

void TRakuBase::CallHandler(const CommandDef& def, std::vector<std::string> words, bool omitted, const ArgHint* hints) {
  Args args(*this, std::move(words), omitted, hints);
  RunHandler(def, args);
}

void TRakuBase::RunHandler(const CommandDef& def, Args& args) {
  try {
    // Loading the module runs inside the try, so a failure to load is reported as this command's
    // failure.
    Handler handler = def.handler ? def.handler : LoadModuleHandler(def);
    handler(*this, args);
  } catch (const ERaku&) {
    // Errors from the handler are rethrown with the command's name: an ERaku without a reason and
    // an EPlain with its message.
    throw MakeError(Text(Msg::CommandFailed, {def.name}));
  } catch (const EPlain& e) {
    throw MakeError(Text(Msg::CommandFailedReason, {def.name, e.message}));
  }
}

// ---- Args

namespace {

std::vector<std::vector<std::string>>& SpareWordLists() {
  // A per-thread pool of emptied word lists whose room can be reused by later calls.
  static thread_local std::vector<std::vector<std::string>> spare;
  return spare;
}

}  // namespace

std::vector<std::string> Args::SpareWords() {
  auto& spare = SpareWordLists();
  // An empty pool gives a list with no room.
  if (spare.empty()) return {};
  std::vector<std::string> words = std::move(spare.back());
  spare.pop_back();
  return words;
}

void Args::KeepSpareWords(std::vector<std::string>&& words) {
  constexpr std::size_t kMaxSpare = 64;
  // Only lists with room for 1 to 16 words are kept, and at most 64 of them; clearing drops the
  // strings but keeps the room.
  if (words.capacity() == 0 || words.capacity() > 16) return;  // a planned statement's words are not owned
  auto& spare = SpareWordLists();
  if (spare.size() >= kMaxSpare) return;
  words.clear();
  spare.push_back(std::move(words));
}

const std::string& Args::Raw(std::size_t i) const {
  static const std::string empty;
  // An index past the words gives a shared empty string rather than failing.
  return i < words_.size() ? words_[i] : empty;
}

std::string Args::Text(std::size_t i) {
  // A word with a number hint is already a number's text, so it is returned as it stands, with the
  // number type.
  if (NumberHint(i)) {
    TakeNumberType();
    return words_[i];
  }
  // As the term reader reads a plain word that names a variable.
  if (THashNode* n = HintedVariable(i)) {
    TakeTypeOf(n->Info);
    return n->Value();
  }
  // Without hints the word is read as an expression; its type comes from valueType_, and letter_
  // is cleared.
  std::string v = r_.EvalValue(Raw(i));
  type_ = valueType_;
  letter_ = '\0';
  return v;
}

THashNode* Args::FindNamed(std::size_t i) {
  // With a name hint the lookup is kept in the hint's memo and answered from it while it holds;
  // both paths look up the exact name, without normalising.
  if (const ArgHint* hint = NameHint(i)) return dictionary_.FindRemembered(hint->lookup, words_[i], false);
  return dictionary_.FindAny(Raw(i), false);
}

long double Args::Number(std::size_t i) {
  if (const ArgHint* hint = NumberHint(i)) {
    TakeNumberType();
    return hint->number;
  }
  // A whole number known for the word skips reading its text; otherwise the text is read as a
  // number.
  if (auto known = KnownWholeNumber(i)) return static_cast<long double>(*known);
  return ToNumber(Text(i));
}

// Truncated from the number, so "3.9" gives 3.
std::int64_t Args::Int(std::size_t i) { return TruncInt(Number(i)); }

// ---- results

void TRakuBase::SetResult(std::string value, std::string_view type) {
  ResultWord->SetValue(std::move(value));
  if (type.size() == 1) {
    // The usual one-letter type, set in place.
    SetTypeLetter(ResultWord->Info, type[0]);
    SetTypeLetter(ValueType, type[0]);
    return;
  }
  ResultWord->Info.assign(type);
  ValueType.assign(type);
}

// Numbers are written as text at once and typed "e"; SetResultLongInt does the same with an
// integer's digits.
void TRakuBase::SetResultNumber(long double x) { SetResult(NumberText(x), "e"); }

void TRakuBase::SetResultLongInt(std::int64_t x) { SetResult(IntText(x), "e"); }

// ---- assignment

// What an assignment's value text held beyond the value it gave (the
// command of `Yは 「abc」の 文字数`, say) is dropped: worth a word.
void TRakuBase::ReportAssignmentLeftover(const char* rest, const std::string& value) {
  SkipSeparators(rest);
  // Only text that is not separators is reported, shown without its line prefixes and with the
  // value that was kept.
  if (*rest) Caution(Text(Msg::AssignmentLeftover, {WithoutLinePrefixes(rest), value}));
}

void TRakuBase::Assign(const std::string& target, const char*& p) {
  static const std::string& kNo = Sj("の");
  // A stacked owner makes this a member assignment (XのY は …); the owner word must end in "の".
  if (!ArgStack.Empty()) {
    std::string owner = ArgStack.Pop();
    if (!EndsWithChar(owner, kNo)) {
      ArgStack.Clear();
      Fail(Msg::BadMemberAssign, {owner, target});
    }
    owner.resize(owner.size() - kNo.size());
    THashNode* part = Words.FindAny(owner, false);
    // Only an object word with Parts to handle it counts as a part; anything else is written
    // through WriteMember.
    if (part && (part->Kind != KindObject || !Parts)) part = nullptr;
    // For a part, a property name is used as written; any other target is evaluated to give the
    // key.
    std::string key = part && Parts->NamesProperty(target) ? target : EvalValue(target);
    std::string valueText = TrimBlankStr(ReadRestOfStatement(p));
    // Some properties take the statement's text unevaluated.
    if (part && Parts->WantsRawValue(key)) {
      Parts->WriteProperty(*this, part, key, valueText);
      return;
    }
    const char* rest = valueText.c_str();
    std::string value = EvalValueAt(rest);
    if (MistakeWarnings()) ReportAssignmentLeftover(rest, value);
    WriteMember(owner, key, value, ValueType);
    return;
  }
  // A target that starts with a quote, a backquote or "@" is a literal, not a name, so it cannot
  // be assigned.
  if (!target.empty() && (target[0] == '"' || target[0] == '`' || target[0] == '@'))
    FailText(Text(Msg::BadSyntax, {target + Sj("の代入文")}) + Text(Msg::AssignForm));
  // Where the value began is kept for FindAssignmentTarget, which receives it after p has moved
  // on.
  const char* valuePlace = p;
  // Kept while the value is read: the text may hold places whose readings
  // are kept too.
  const std::shared_ptr<const std::string> keptText = TrimmedRestOfStatement(p);
  AssignValue(target, valuePlace, *keptText);
}

void TRakuBase::AssignValue(const std::string& target, const char* valuePlace, const std::string& valueText) {
  static const std::string& kHa = Sj("は");
  // S=S&… is appended in place when it qualifies; otherwise the value is evaluated below.
  if (AppendInPlace(target, valueText)) return;
  const char* rest = valueText.c_str();
  std::string value = EvalValueAt(rest);
  std::string type = ValueType;
  if (MistakeWarnings()) ReportAssignmentLeftover(rest, value);

  std::string name = target;
  std::size_t hash = FindAtBoundary(target, "#");
  if (hash != std::string::npos) {
    // Element assignment: A#row or A#row#col.
    name = target.substr(0, hash);
    std::string rest = target.substr(hash + 1);
    std::string rowText = rest, colText;
    bool hasCol = false;
    if (std::size_t h2 = FindAtBoundary(rest, "#"); h2 != std::string::npos) {
      rowText = rest.substr(0, h2);
      colText = rest.substr(h2 + 1);
      hasCol = true;
    }
    // An index may end in "は" (A#2#3は …), which is dropped before it is evaluated. A text that is
    // not an integer, or a negative one, gives -1 and fails the check.
    auto index = [&](std::string t, long long& out) {
      if (EndsWithChar(t, kHa)) t.resize(t.size() - kHa.size());
      out = StrictInteger(EvalValue(t), -1);
      return out >= 0;
    };
    long long row = -1, col = -1;
    bool rowOk = index(rowText, row);
    bool colOk = hasCol && index(colText, col);
    THashNode* var = Words.FindAny(name, false);
    if (!var) var = NewVariable(name);
    if (var->Kind == KindVariable && var->Reserved) Fail(Msg::ReadOnly, {name});
    // A row or column far beyond the table would pad it to gigabytes.
    constexpr long long kMaxIndex = 1 << 24;
    if (row > kMaxIndex || col > kMaxIndex) Fail(Msg::BadArguments, {name});
    if (var->Kind == KindVariable) {
      // The variable keeps the table, so that filling an array element by
      // element does not write and read the whole text each time.
      if (rowOk && row >= 0 && !hasCol)
        var->SetRow(static_cast<std::size_t>(row), value);
      else if (rowOk && row >= 0 && colOk && col >= 0)
        var->SetCell(static_cast<std::size_t>(col), static_cast<std::size_t>(row), std::move(value));
      else
        var->RewriteTable();
      var->Info = "s";
      return;
    }
    TCsvDb table;
    // A word that is not a variable is changed through a table read from its text; a dictionary is
    // read from its pairs.
    table.LoadCsv(var->Kind == KindDictionary && var->Dict() ? var->Dict()->PairsText() : var->Value());
    if (rowOk && row >= 0) {
      if (hasCol) {
        if (colOk && col >= 0) table.SetCell(static_cast<std::size_t>(col), static_cast<std::size_t>(row), value);
      } else {
        if (table.Rows.size() <= static_cast<std::size_t>(row)) table.Rows.resize(row + 1);
        TCsvDb one;
        one.LoadCsv(value);
        // A row assignment pads the table to the row and sets it to the first row of the value
        // read as CSV; an empty value gives an empty row.
        table.Rows[row] = one.Rows.empty() ? TCsvCells{} : one.Rows[0];
      }
    }
    value = table.ToCsv();
    // The changed table becomes the whole word's text and is typed "s", so a dictionary assigned
    // this way becomes a variable in StoreWhole.
    type = "s";
  }

  // A plain assignment chooses its word through FindAssignmentTarget; an element assignment uses
  // the word already found above.
  THashNode* node = hash == std::string::npos ? FindAssignmentTarget(valuePlace, name) : Words.FindAny(name, false);
  if (!node) node = NewVariable(name);
  StoreWhole(node, name, std::move(value), type);
}

void TRakuBase::StoreWhole(THashNode* node, const std::string& name, std::string value, const std::string& type) {
  switch (node->Kind) {
    case KindVariable:
      if (node->Reserved) Fail(Msg::ReadOnly, {name});
      // A value typed "hs" turns the variable into a dictionary whose new table is filled from the
      // pairs text; its own text is emptied.
      if (type == "hs") {
        node->Kind = KindDictionary;
        node->SetDict(std::make_shared<THash>());
        node->Dict()->LoadPairs(value);
        node->MutableValue().clear();
        node->Info = "hs";
      } else {
        node->SetValue(std::move(value));
        node->Info = type;
      }
      break;
    case KindDictionary:
      if (type == "hs") {
        // A new table replaces the old one, so words copied from this one keep the old table.
        node->SetDict(std::make_shared<THash>());
        node->Dict()->LoadPairs(value);
      } else {
        // Any other type drops the table, and the word becomes a plain variable again.
        node->SetDict(nullptr);
        node->Kind = KindVariable;
        node->SetValue(std::move(value));
        node->Info = type;
      }
      break;
    case KindCommand:
      FailText(Text(Msg::ReservedAssign, {name, RawText(Msg::SystemCommand)}));
    case KindObject:
      if (!Parts) FailText(Text(Msg::CannotAssignTo, {name}));
      Parts->AssignMainValue(*this, node, value);
      break;
    // Labels, DLL words and any other kind cannot be assigned.
    default:
      FailText(Text(Msg::BadSyntax, {name}) + Text(Msg::CannotAssign));
  }
}

namespace {

// True when `text` is only terms joined by single "&": no other operator
// stands outside literals and parentheses (so its value is the plain
// concatenation of the terms).
bool IsConcatenationOnly(TRakuBase& r, const std::string& text) {
  const char* p = text.c_str();
  while (*p) {
    // Literals and parenthesised groups are passed over whole, so an operator inside them does not
    // count.
    if (IsLiteralStart(p)) {
      r.ReadLiteral(p);
      continue;
    }
    if (*p == '(') {
      r.ReadParenthesised(p);
      continue;
    }
    if (*p == '&') {
      // A single "&" joins terms; "&&" or any other operator character outside them means the
      // value is not plain concatenation.
      if (p[1] == '&') return false;
    } else if (IsOperatorChar(static_cast<unsigned char>(*p))) {
      return false;
    }
    p += CharLen(p);
  }
  return true;
}

}  // namespace

// "S=S&…" appends to S where it stands instead of copying the whole text
// on every pass, which would make building a long text quadratic.
bool TRakuBase::AppendInPlace(const std::string& target, const std::string& valueText) {
  // The value must start with the target's name and be longer than name plus "&". For target "S",
  // "SS&x" passes this check but fails the next one, since after "S" comes "S", not "&".
  if (valueText.size() <= target.size() + 1 || valueText.compare(0, target.size(), target) != 0) return false;
  const char* p = valueText.c_str() + target.size();
  SkipBlanks(p);
  if (*p != '&' || p[1] == '&') return false;
  ++p;
  THashNode* node = Words.FindAny(target, false);
  if (!node || node->Kind != KindVariable || node->Reserved) return false;
  // An element target (S#1) is never appended to.
  if (target.find('#') != std::string::npos) return false;
  std::string tail(p);
  try {
    if (TrimBlank(tail).empty() || !IsConcatenationOnly(*this, tail)) return false;
  } catch (const EPlain&) {
    return false;  // the ordinary path reports the broken literal
  }
  std::string addition = EvalValue(tail);
  // The tail may have replaced or removed the variable (a function call).
  node = Words.FindAny(target, false);
  if (!node || node->Kind != KindVariable || node->Reserved) {
    FailText(Text(Msg::BadSyntax, {target}) + Text(Msg::CannotAssign));
  }
  // MutableValue first writes any text still pending from a kept table or number, so the addition
  // lands after the full text.
  node->MutableValue() += addition;
  node->Info = "s";
  ValueType = "s";
  return true;
}

THashNode* TRakuBase::NewVariable(const std::string& name) {
  // The new variable is made at the current Depth() and added to the dictionary, which owns it;
  // the returned pointer stays valid while the word does.
  auto n = THashNode::Variable(name, "", Depth(), false);
  THashNode* raw = n.get();
  Words.Add(std::move(n));
  return raw;
}

// ---- registration

void TRakuBase::RegisterAll() {
  Commands.clear();
  for (const Family* f : families_) {
    for (const CommandRow& row : f->commands) {
      CommandDef def;
      def.name = Utf8ToSjis(row.name);
      def.pattern = Utf8ToSjis(row.pattern);
      def.handler = row.handler;
      // Commands of a loadable module remember their family and row, which LoadModuleHandler uses
      // to fetch their handlers.
      if (f->module) {
        def.family = f;
        def.row = static_cast<std::uint32_t>(&row - f->commands.data());
      }
      def.particles = PatternParticles(def.pattern);
      // The id is the definition's index in Commands and is kept as the word's Tag, which Dispatch
      // uses.
      int id = static_cast<int>(Commands.size());
      // Commands are registered under their okurigana-stripped names, as reserved words.
      Words.Add(std::make_unique<THashNode>(StripOkurigana(def.name), def.pattern, "", "", id, KindCommand, true));
      Commands.push_back(std::move(def));
    }
    for (const VariableRow& row : f->variables) {
      // A variable's value is computed by the interpreter when a function is given; otherwise it
      // is converted from its UTF-8 text.
      std::string value = row.compute ? row.compute(*this) : Utf8ToSjis(row.value);
      auto n = THashNode::Variable(Utf8ToSjis(row.name), std::move(value), -1, row.readOnly);
      n->Info = Utf8ToSjis(row.type);
      Words.Add(std::move(n));
    }
  }
  // The key words are looked up exactly, without normalising, only after every family has been
  // registered.
  auto find = [&](const char* name) { return Words.Find(Sj(name), false); };
  ResultWord = find("それ");
  ThatWord = find("そ");
  CountWord = find("回数");
  ErrorMessageWord = find("エラーメッセージ");
  ErrorLineWord = find("エラー行");
  NoExitWord = find("終了不可能");
  AndWord = find("そして");
  // Each family's set-up runs last, when every word and key word is already in place.
  for (const Family* f : families_)
    if (f->setUp) f->setUp(*this);
}

}  // namespace raku
