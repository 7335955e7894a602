// User functions: labels with parameter lists, the name(...) call form,
// FuncArgs and the commands that read it, local variables and ここから/ここまで.
#include <cstring>
#include <unordered_map>

#include "core/args.h"
#include "core/chars.h"
#include "core/core_family.h"
#include "core/encoding.h"
#include "core/halfwidth.h"
#include "core/numbers.h"
#include "core/raku.h"
#include "core/sjis.h"

namespace raku {

namespace {


// Splits an argument list at the commas that stand outside literals and groups.
std::vector<std::string> SplitArgumentList(TRakuBase& r, const std::string& text) {
  std::vector<std::string> out;
  const char* p = text.c_str();
  std::string cur;
  // any tells whether the list held more than blanks: "" and " " give no element, "," gives two
  // empty ones, "1, 2" gives "1" and "2".
  bool any = false;
  while (*p) {
    char c = *p;
    // ReadLiteral moves p past the whole literal, so a comma inside quotes never splits the list.
    if (c == '"' || c == '`' || IsHeredocStart(p)) {
      cur += r.ReadLiteral(p);
      any = true;
      continue;
    }
    if (c == '(') {
      // The group is kept in the element with parentheses around it; commas inside it are not
      // separators.
      cur += "(" + r.ReadParenthesised(p) + ")";
      any = true;
      continue;
    }
    // A comma or the single byte 0xA4 ends an element; the element is trimmed of blanks.
    if (c == ',' || static_cast<unsigned char>(c) == 0xA4) {
      out.push_back(TrimBlankStr(cur));
      cur.clear();
      ++p;
      any = true;
      continue;
    }
    if (c == '\r' || c == '\n') {
      // A line break inside the list: skip it with its line prefix.
      while (*p == '\r' || *p == '\n') ++p;
      // Neither the line break nor the line prefix read after it is added to the element.
      r.ReadLinePrefix(p);
      continue;
    }
    // Stepping by whole characters means the later bytes of a multibyte character are never tested
    // as quotes, commas or breaks.
    std::size_t len = CharLen(p);
    cur.append(p, len);
    p += len;
    // Blanks alone do not make a list non-empty.
    if (c != ' ' && c != '\t') any = true;
  }
  if (any) out.push_back(TrimBlankStr(cur));
  return out;
}

// Splits a pattern at its commas, trims each slot and drops one leading '?': "?を,?で" gives "を" and
// "で". An empty pattern gives no particles; an empty slot gives an empty particle.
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

// Labels are called with the same few patterns again and again: each is
// read into a definition once.
const CommandDef& LabelDefinition(const THashNode* label) {
  // Keyed by the pattern text, so labels with equal patterns share one definition; the whole map
  // is emptied once it holds more than 10000.
  static thread_local std::unordered_map<std::string, CommandDef> definitions;
  auto it = definitions.find(label->Args);
  if (it == definitions.end()) {
    if (definitions.size() > 10000) definitions.clear();
    CommandDef def;
    def.pattern = label->Args;
    def.particles = ParticlesOf(label->Args);
    it = definitions.emplace(label->Args, std::move(def)).first;
  }
  return it->second;
}

}  // namespace

// A label without a pattern takes no parameters. Otherwise n is the count of '?' in the pattern,
// and the last n items left on ArgStack after BindArguments become FuncArgs, each evaluated. With
// pattern "?を,?で" and a stack ending in "a", "b", FuncArgs gets the values of "a" and "b" and the
// stack loses both.
void TRakuBase::BindLabelParameters(THashNode* label) {
  if (label->Args.empty()) return;
  BindArguments(LabelDefinition(label), label->Name);
  std::size_t n = 0;
  for (char c : label->Args)
    if (c == '?') ++n;
  auto& items = ArgStack.Items();
  n = std::min(n, items.size());
  std::vector<std::string> words(std::make_move_iterator(items.end() - n), std::make_move_iterator(items.end()));
  items.resize(items.size() - n);
  FuncArgs.clear();
  for (const auto& w : words) FuncArgs.push_back(EvalValue(w));
}

std::string TRakuBase::CallFunction(THashNode* fn, const char*& p) {
  // The call's own arguments replace ArgStack for its duration, and それ is saved here and put back
  // afterwards, so a call used as a value leaves the caller's pending arguments and それ as they
  // were.
  NestGuard guard(*this);
  std::string inner = ReadParenthesised(p);
  std::vector<std::string> args = SplitArgumentList(*this, inner);
  std::string savedValue = ResultWord->Value(), savedInfo = ResultWord->Info;
  std::vector<std::string> savedArgs;
  savedArgs.swap(ArgStack.Items());
  for (auto& a : args) ArgStack.Push(std::move(a));
  bool savedLoose = LooseBinding;
  // LooseBinding stays on while the callee runs so a label binds the arguments by position.
  LooseBinding = true;
  auto restore = [&]() {
    LooseBinding = savedLoose;
    ArgStack.Items().swap(savedArgs);
  };
  std::string value, type;
  try {
    if (fn->Kind == KindCommand) {
      Dispatch(fn);
      // A command that leaves arguments unread is an error naming the leftover words.
      if (!ArgStack.Empty()) Fail(Msg::TooManyArgs, {fn->Name, TakeLeftoverWords()});
      value = ResultWord->Value();
      type = ResultWord->Info;
    } else if (fn->Kind == KindLabel) {
      // The arguments bind by position while LooseBinding is set.
      RunRoutine(fn);
      value = ResultWord->Value();
      type = ResultWord->Info;
    }
  } catch (...) {
    restore();
    ResultWord->SetValue(savedValue);
    ResultWord->Info = savedInfo;
    throw;
  }
  restore();
  ResultWord->SetValue(std::move(savedValue));
  ResultWord->Info = std::move(savedInfo);
  // A word of any kind other than command or label gives an empty value.
  ValueType = TypeLetterOf(type);
  return value;
}

std::string TRakuBase::FunctionCallTerm(THashNode* fn, const char*& p) { return CallFunction(fn, p); }

// A call that ends the statement sets それ. Otherwise its value becomes a word for the rest of the
// statement: quoted when its type is "s", followed by the particle read after it, and checked by
// WordChecks.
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

namespace {

// Only a name enclosed in backquotes at both ends, at least two characters long, is expanded; any
// other raw text is used as written.
std::string Unquoted(TRakuBase& r, const std::string& raw) {
  if (raw.size() >= 2 && raw.front() == '`' && raw.back() == '`') return r.ExpandLiteral(raw);
  return raw;
}

// A missing word is created as a new variable; a reserved variable fails; a word of another kind
// is given back as it is.
THashNode* TargetVariable(TRakuBase& r, const std::string& raw) {
  std::string name = Unquoted(r, raw);
  THashNode* n = r.Words.FindAny(name, false);
  if (!n) n = r.NewVariable(name);
  if (n->Kind == KindVariable && n->Reserved) Fail(Msg::ReadOnly, {name});
  return n;
}

// Stores the converted parameter pattern on the word found under the name; no word fails with
// LabelNotDefined. When the name without okurigana differs, a copy holding the new pattern is
// added under that shorter name too, so both spellings call it.
void CmdDefineFunction(TRakuBase& r, Args& a) {
  static const std::string& kName = Sj("関数定義");
  std::string params = ConvertSourceChars(a.Text(1));
  std::string name = Unquoted(r, a.Raw(0));
  THashNode* label = r.Words.FindAny(name, false);
  if (!label) FailText(Text(Msg::BadArguments, {kName}) + RawText(Msg::LabelNotDefined));
  label->Args = params;
  std::string stripped = StripOkurigana(label->Name);
  if (stripped != label->Name) {
    auto copy = std::make_unique<THashNode>();
    copy->CopyFrom(label);
    copy->Name = stripped;
    r.Words.Add(std::move(copy));
  }
}

// Joins every argument, trimmed, with CR, then empties FuncArgs, so a second call finds none and
// leaves its target unchanged.
void CmdGetArgs(TRakuBase& r, Args& a) {
  THashNode* target = TargetVariable(r, a.Raw(0));
  r.ResultWord->Info = "s";
  if (r.FuncArgs.empty()) return;
  std::string out;
  for (std::size_t i = 0; i < r.FuncArgs.size(); ++i) {
    if (i) out += '\r';
    out += TrimBlankStr(r.FuncArgs[i]);
  }
  target->SetValue(std::move(out));
  target->Info = "s";
  r.FuncArgs.clear();
}

// n counts from 1 and leaves FuncArgs as it is: with two arguments, 2 gives the second, while 0, 3
// or a negative number empties the target.
void CmdGetArg(TRakuBase& r, Args& a) {
  long long n = a.Int(1);
  THashNode* target = TargetVariable(r, a.Raw(0));
  if (n >= 1 && static_cast<std::size_t>(n) <= r.FuncArgs.size()) {
    target->SetValue(r.FuncArgs[n - 1]);
  } else {
    target->MutableValue().clear();
  }
  target->Info = "s";
}

void CmdLocal(TRakuBase& r, Args& a) {
  static const std::string& kSore = Sj("それ");
  const std::string& raw = a.Raw(0);
  // それ cannot be made local, and the name may not be omitted.
  if (raw == kSore || a.Omitted()) Fail(Msg::SoreNotLocal);
  std::vector<std::string> names;
  // A quoted argument is a text of names, one per line, blank lines skipped; any other argument is
  // the single name.
  if (!raw.empty() && (raw[0] == '"' || raw[0] == '`')) {
    std::vector<std::string> lines;
    SplitLines(a.Text(0), lines);
    for (auto& l : lines)
      if (!TrimBlank(l).empty()) names.push_back(TrimBlankStr(l));
  } else {
    names.push_back(raw);
  }
  for (const auto& name : names)
    r.Words.AddLocal(THashNode::Variable(name, "", r.Depth() - 1, false));
}

void CmdScopeStart(TRakuBase& r, Args&) {
  static const std::string& kKokomade = Sj("ここまで");
  static const std::string& kKokokara = Sj("ここから");
  // Scans ahead from Cur for the matching ここまで, counting nested ここから: for "ここから ここまで ここまで" depth
  // goes 2, 1, 0 and p stops after the second ここまで. Literals are skipped whole, so words inside
  // them are not counted.
  const char* p = r.Cur;
  int depth = 1;
  while (*p) {
    while (*p == ' ' || *p == '\t' || *p == ',' || static_cast<unsigned char>(*p) == 0xA4) ++p;
    if (!*p) break;
    if (std::strncmp(p, kKokomade.data(), kKokomade.size()) == 0) {
      if (--depth == 0) {
        p += kKokomade.size();
        break;
      }
      p += kKokomade.size();
      continue;
    }
    if (std::strncmp(p, kKokokara.data(), kKokokara.size()) == 0) {
      ++depth;
      p += kKokokara.size();
      continue;
    }
    if (*p == '"' || *p == '`' || IsHeredocStart(p)) {
      r.ReadLiteral(p);
      continue;
    }
    p += CharLen(p);
  }
  if (depth != 0) Fail(Msg::NoKokomade);
  // The frame remembers where the body starts and where execution resumes after the closing ここまで;
  // its scope is pushed first.
  TRunControl f;
  f.Kind = FrameLocal;
  f.ReturnPos = r.Cur;
  f.ExitPos = p;
  f.FileName = r.SourceName;
  f.OwnsScope = true;
  r.Words.PushScope();
  r.RunStack.Push(std::move(f));
}

// An empty stack makes this a no-op. A frame of another kind is pushed back, keeping its serial
// since it has one, before the mismatch fails, so the stack is left unchanged.
void CmdScopeEnd(TRakuBase& r, Args&) {
  TRunControl f;
  if (!r.RunStack.Pop(f)) return;
  if (f.Kind != FrameLocal) {
    r.RunStack.Push(std::move(f));
    Fail(Msg::KokoMismatch);
  }
  r.Words.PopScope();
}

// Each row gives the command name, its pattern of particles, its description and its handler; a
// handler reads its arguments in slot order.
const CommandRow kCommands[] = {
    {"関数定義", "?を,?で", "ラベルに引数の形式を与える", CmdDefineFunction},
    {"引数取得", "?に", "呼ばれたときの引数をすべて得る", CmdGetArgs},
    {"引数得る", "?に,?番目の", "呼ばれたときの引数を一つ得る", CmdGetArg},
    {"ローカル変数", "?を", "ローカル変数を宣言する", CmdLocal},
    {"ここから", "", "ローカル変数の範囲を始める", CmdScopeStart},
    {"ここまで", "", "ローカル変数の範囲を終える", CmdScopeEnd},
};

}  // namespace

const Family kFunctionFamily = {"functions", kCommands, {}};

}  // namespace raku
