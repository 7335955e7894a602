// Calls of labels: parameter lists bound to the words of the statement, the
// name(...) call form and its argument list. The commands that read the
// arguments and open scopes are in lang/functions.cpp.
#include <cstring>
#include <memory>
#include <unordered_map>

#include "base/encoding.h"
#include "base/halfwidth.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/calc.h"
#include "core/chars.h"
#include "core/plain_arithmetic.h"
#include "core/raku.h"

namespace raku {

namespace {

std::vector<std::string> ParticlesOf(const std::string& pattern) {
  std::vector<std::string> particles;
  if (pattern.empty()) return particles;
  std::string_view pat(pattern);
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = pat.find(',', start);
    std::string_view slot = TrimBlank(pat.substr(start, comma == std::string_view::npos ? pat.npos : comma - start));
    if (!slot.empty() && slot[0] == '?') slot.remove_prefix(1);
    particles.emplace_back(slot);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return particles;
}

}  // namespace

std::vector<std::string> PatternParticles(const std::string& pattern) { return ParticlesOf(pattern); }

namespace {

// A label's parameter list read as a command's pattern, and how many
// parameters (marked "?") it takes.
struct LabelParameters {
  CommandDef def;
  std::size_t marked = 0;
};

// Labels are called with the same few patterns again and again: each is
// read into a definition once, and the last one served is tried first.
const LabelParameters& LabelDefinition(const THashNode* label) {
  static thread_local std::unordered_map<std::string, LabelParameters> definitions;
  static thread_local const LabelParameters* last = nullptr;
  const std::string& pattern = label->Args();
  if (last && last->def.pattern == pattern) return *last;
  auto it = definitions.find(pattern);
  if (it == definitions.end()) {
    if (definitions.size() > 10000) definitions.clear();
    LabelParameters params;
    params.def.pattern = pattern;
    params.def.particles = ParticlesOf(pattern);
    for (char c : pattern)
      if (c == '?') ++params.marked;
    it = definitions.emplace(pattern, std::move(params)).first;
  }
  last = &it->second;
  return *last;
}

}  // namespace

void TRakuBase::BindLabelParameters(THashNode* label) {
  if (label->Args().empty()) return;
  const LabelParameters& params = LabelDefinition(label);
  BindArguments(params.def, label->Name);
  auto& items = ArgStack.Items();
  const std::size_t n = std::min(params.marked, items.size());
  // The words leave the stack before any is read (a call among them sets
  // the stack aside); the list is a spare one with room.
  struct TakenWords {
    std::vector<std::string> list = Args::SpareWords();
    ~TakenWords() { Args::KeepSpareWords(std::move(list)); }
  } words;
  words.list.assign(std::make_move_iterator(items.end() - n), std::make_move_iterator(items.end()));
  items.resize(items.size() - n);
  // A word read as a value may call a routine, which binds its own
  // arguments: from there on the values are gathered apart and bound once
  // every word is read, so that the call's arguments are its own.
  FuncArgs.clear();
  std::vector<FuncArg> gathered;
  std::vector<FuncArg>* into = &FuncArgs;
  for (const auto& w : words.list) {
    // An argument of plain arithmetic ("N-1") is computed from its plan, as
    // the calculator would compute it, while the calculator's two levels of
    // nesting would fit; anything else is read as a value.
    const PlainArithmetic* plain = PlainArithmeticOf(w);
    if (plain && !NestingFits(2 + plain->extraNesting)) plain = nullptr;
    PlainArithmetic::Value value;
    if (plain && plain->Evaluate(Words, value)) {
      SetTypeLetter(ValueType, 'e');
      into->push_back(value.isWhole ? FuncArg{{}, true, value.whole} : FuncArg{value.Text()});
    } else {
      if (into == &FuncArgs) {
        gathered = FuncArgs;
        into = &gathered;
      }
      std::string text = EvalValue(w);
      gathered.push_back(FuncArg{std::move(text)});
    }
  }
  if (into != &FuncArgs) FuncArgs = std::move(gathered);
}

std::string TRakuBase::CallFunction(THashNode* fn, const char*& p) {
  NestGuard guard(*this);
  std::shared_ptr<const std::vector<std::string>> args = ArgumentListAt(p);
  if (fn->Kind == KindLabel) {
    std::string value;
    char letter;
    if (RunWholeRoutine(fn, *args, value, letter)) {
      SetTypeLetterOrClear(ValueType, letter);
      return value;
    }
  }
  SavedResult result(*this, true);
  std::string value;
  char letter = '\0';
  // The call's result is taken out of それ, which then gets back its saved text.
  auto takeResult = [&]() {
    letter = TypeLetterCharOf(ResultWord->Info);
    value = std::move(ResultWord->MutableValue());
  };
  {
    ArgStackAside aside(*this);
    for (const auto& a : *args) ArgStack.Push(a);
    struct Loose {
      bool& flag;
      bool saved;
      ~Loose() { flag = saved; }
    } loose{LooseBinding, LooseBinding};
    LooseBinding = true;
    if (fn->Kind == KindCommand) {
      const char* reading = Cur;
      Dispatch(fn);
      if (reading && !Cur) throw EProgramEnded{};
      if (!ArgStack.Empty()) Fail(Msg::TooManyArgs, {fn->Name, TakeLeftoverWords()});
      takeResult();
    } else if (fn->Kind == KindDll) {
      DispatchForeign(fn);
      if (!ArgStack.Empty()) Fail(Msg::TooManyArgs, {fn->Name, TakeLeftoverWords()});
      takeResult();
    } else if (fn->Kind == KindLabel) {
      // The arguments bind by position while LooseBinding is set.
      RunRoutine(fn);
      takeResult();
    }
  }
  result.Restore();
  if (letter)
    SetTypeLetter(ValueType, letter);
  else
    ValueType.clear();
  return value;
}

std::string TRakuBase::FunctionCallTerm(THashNode* fn, const char*& p) { return CallFunction(fn, p); }

void TRakuBase::FunctionCallStatement(THashNode* word, const std::string& token) {
  std::string value = CallFunction(word, Cur);
  std::string type = ValueType;
  const char* q = Cur;
  SkipBlanks(q);
  if (*q == '\0' || *q == '\r' || *q == '\n' || *q == ';') {
    SetResult(std::move(value), type);
    return;
  }
  std::string arg = type == "s" ? Quote(value) : value;
  arg += ReadParticle(Cur);
  WordChecks(std::move(arg));
}

}  // namespace raku
