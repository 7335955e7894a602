// User functions and scopes: 関数定義, the commands that read FuncArgs, local
// variables and ここから/ここまで.
#include "lang/functions.h"

#include <cstring>

#include "base/encoding.h"
#include "base/halfwidth.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/chars.h"
#include "core/raku.h"

namespace raku {

namespace {

// A name counts as backquoted only with a backquote at both ends, so a lone backquote of one
// character stays a plain word.
bool IsBackquoted(const std::string& raw) { return raw.size() >= 2 && raw.front() == '`' && raw.back() == '`'; }

// Backquoted names are expanded by ExpandLiteral; any other raw text is used as the name as it
// stands.
std::string Unquoted(TRakuBase& r, const std::string& raw) { return IsBackquoted(raw) ? r.ExpandLiteral(raw) : raw; }

// The variable slot i names (made when there is none). A plain word is
// found through the statement's plan; a backquoted name is expanded first.
THashNode* TargetVariable(TRakuBase& r, Args& a, std::size_t i) {
  const std::string& raw = a.Raw(i);
  const bool quoted = IsBackquoted(raw);
  const std::string expanded = quoted ? r.ExpandLiteral(raw) : std::string();
  const std::string& name = quoted ? expanded : raw;
  // A plain word uses the variable the statement's plan already resolved, while an expanded name
  // must be looked up afresh because the plan never saw it.
  THashNode* n = quoted ? r.Words.FindAny(name, false) : a.FindNamed(i);
  if (!n) n = r.NewVariable(name);
  if (n->Kind == KindVariable && n->Reserved) Fail(Msg::ReadOnly, {name});
  return n;
}

// Backquotes in the name are expanded, and the parameter text goes through ConvertSourceChars
// before SetArgs stores it on the looked-up word; a name that finds nothing fails with the
// bad-arguments message.
void CmdDefineFunction(TRakuBase& r, Args& a) {
  static const std::string& kName = Sj("関数定義");
  std::string params = ConvertSourceChars(a.Text(1));
  std::string name = Unquoted(r, a.Raw(0));
  THashNode* label = r.Words.FindAny(name, false);
  if (!label) FailText(Text(Msg::BadArguments, {kName}) + RawText(Msg::LabelNotDefined));
  label->SetArgs(params);
  // When stripping okurigana changes the name, a copy of the word is added under the shorter name,
  // so calls written either way find the same parameters.
  std::string stripped = StripOkurigana(label->Name);
  if (stripped != label->Name) {
    auto copy = std::make_unique<THashNode>();
    copy->CopyFrom(label);
    copy->Name = stripped;
    r.Words.Add(std::move(copy));
  }
}

// Arguments are trimmed and joined with CR: " a" and "b " give "a\rb". Clearing FuncArgs
// afterwards means a second call finds none and leaves its target unchanged.
void CmdGetArgs(TRakuBase& r, Args& a) {
  THashNode* target = TargetVariable(r, a, 0);
  SetTypeLetter(r.ResultWord->Info, 's');
  if (r.FuncArgs.empty()) return;
  std::string out;
  for (std::size_t i = 0; i < r.FuncArgs.size(); ++i) {
    if (i) out += '\r';
    out += TrimBlankStr(r.FuncArgs[i].Text());
  }
  target->SetValue(std::move(out));
  SetTypeLetter(target->Info, 's');
  r.FuncArgs.clear();
}

void CmdGetArg(TRakuBase& r, Args& a) {
  long long n = a.Int(1);
  THashNode* target = TargetVariable(r, a, 0);
  // Positions count from 1; 0, a negative number or one past the count empties the target instead
  // of failing, and FuncArgs is kept for later calls.
  if (n >= 1 && static_cast<std::size_t>(n) <= r.FuncArgs.size()) {
    const TRakuBase::FuncArg& arg = r.FuncArgs[n - 1];
    if (arg.isWhole)
      target->SetWholeNumber(arg.whole);
    else
      target->SetValue(arg.text);
  } else {
    target->MutableValue().clear();
  }
  SetTypeLetter(target->Info, 's');
}

void CmdLocal(TRakuBase& r, Args& a) {
  static const std::string& kSore = Sj("それ");
  const std::string& raw = a.Raw(0);
  if (raw == kSore || a.Omitted()) Fail(Msg::SoreNotLocal);
  // Anything not opened by a double quote or backquote is a single variable name.
  if (raw.empty() || (raw[0] != '"' && raw[0] != '`')) {
    r.Words.AddLocal(THashNode::Variable(raw, "", r.Depth() - 1, false));
    return;
  }
  // A literal names one variable per line.
  std::vector<std::string> lines;
  SplitLines(a.Text(0), lines);
  for (auto& l : lines)
    if (!TrimBlank(l).empty()) r.Words.AddLocal(THashNode::Variable(TrimBlankStr(l), "", r.Depth() - 1, false));
}

void CmdScopeStart(TRakuBase& r, Args&) {
  static const std::string& kKokomade = Sj("ここまで");
  static const std::string& kKokokara = Sj("ここから");
  const char* p = r.Cur;
  int depth = 1;
  // Scans ahead to the matching ここまで, counting nested ここから: for ここから ここから ここまで ここまで the depth goes
  // 1, 2, 1, 0 and stops after the second ここまで.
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
    // Literals are skipped whole, so a ここまで written inside quoted text is not counted.
    if (*p == '"' || *p == '`' || IsHeredocStart(p)) {
      r.ReadLiteral(p);
      continue;
    }
    // Moving by whole characters keeps the trail byte of a double-byte character from matching the
    // start of a keyword.
    p += CharLen(p);
  }
  if (depth != 0) Fail(Msg::NoKokomade);
  TRunControl f;
  f.Kind = FrameLocal;
  // The frame keeps the statement position as its return and the position just past the matching
  // ここまで as its exit.
  f.ReturnPos = r.Cur;
  f.ExitPos = p;
  f.FileName = r.SourceName;
  f.OwnsScope = true;
  r.Words.PushScope();
  r.RunStack.Push(std::move(f));
}

void CmdScopeEnd(TRakuBase& r, Args&) {
  TRunControl f;
  if (!r.RunStack.Pop(f)) {
    if (r.MistakeWarnings()) r.Caution(RawText(Msg::StrayKokomade));
    return;
  }
  // A frame of another kind is pushed back before failing, so the enclosing construct still finds
  // it.
  if (f.Kind != FrameLocal) {
    r.RunStack.Push(std::move(f));
    Fail(Msg::KokoMismatch);
  }
  r.Words.PopScope();
}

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
