// Perl-style regular expressions on Shift-JIS text: the command strings are
// read by regex_command, matched by regex_engine. Every command leaves its
// count in マッチ数.
#include "text/regex_commands.h"

#include "base/encoding.h"
#include "core/args.h"
#include "core/raku.h"
#include "text/regex_command.h"
#include "text/regex_engine.h"

namespace raku {

namespace {

// The name is kept in one place so that SetCount looks up the same variable that kVariables
// declares.
constexpr const char* kCountName = "マッチ数";

// Stores the count as decimal text with type letter "e". Nothing is written when the name is
// missing, names something other than a variable, or resolves to それ's own word, so the result just
// set is never overwritten.
void SetCount(TRakuBase& r, std::size_t count) {
  THashNode* var = r.Words.FindAny(Sj(kCountName), false);
  if (!var || var->Kind != KindVariable || var == r.ResultWord) return;
  var->SetValue(std::to_string(count));
  var->Info = "e";
}

// Every error names the command as it was called.
[[noreturn]] void FailRegex(const char* name, const std::string& reason) {
  FailText(Text(Msg::RegexError, {Sj(name)}) + reason);
}

// Each parse error code picks its message. Unterminated and Ok both leave the switch and fail with
// the unterminated message, so this call fails whatever code it is given.
[[noreturn]] void FailSyntax(const char* name, const RegexParseError& err) {
  switch (err.code) {
    case RegexSyntax::NotSubstitution:
      FailRegex(name, RawText(Msg::RegexNotSubstitution));
    case RegexSyntax::NotTransliteration:
      FailRegex(name, RawText(Msg::RegexNotTransliteration));
    case RegexSyntax::UnknownFlag:
      FailRegex(name, Text(Msg::RegexUnknownFlag, {err.detail}));
    case RegexSyntax::ReversedRange:
      FailRegex(name, Text(Msg::RegexReversedRange, {err.detail}));
    case RegexSyntax::Unterminated:
    case RegexSyntax::Ok:
      break;
  }
  FailRegex(name, RawText(Msg::RegexUnterminated));
}

// A CR LF follows every item, the last one included: {"ab","b"} gives "ab\r\nb\r\n", and an empty
// list gives "".
std::string Lines(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    out += item;
    out += "\r\n";
  }
  return out;
}

// それ is cleared before parsing, so a failure leaves it empty rather than holding an older value. A
// match yields the whole match and then each group, so (a)(b) matching gives three lines and a
// count of 3; no match gives "" and 0.
void Match(TRakuBase& r, Args& a, const char* name) {
  std::string target = a.Text(0);
  std::string expr = a.Text(1);
  r.SetResult("", "s");
  std::vector<std::string> groups;
  try {
    Regex re(ParseMatchExpression(expr));
    groups = RegexMatchGroups(re, target);
  } catch (const RegexEngineError& e) {
    FailRegex(name, e.message);
  }
  r.SetResult(Lines(groups), "s");
  SetCount(r, groups.size());
}

// 正規表現マッチ and RE share Match and differ only in the name their errors carry.
void CmdMatch(TRakuBase& r, Args& a) { Match(r, a, "正規表現マッチ"); }
void CmdMatchRE(TRakuBase& r, Args& a) { Match(r, a, "RE"); }

// マッチ数 counts every line returned, pieces and captured groups alike: splitting "a,b" on "(,)"
// gives a, ",", b and a count of 3.
void CmdSplit(TRakuBase& r, Args& a) {
  const char* name = "正規表現区切る";
  std::string target = a.Text(0);
  std::string expr = a.Text(1);
  r.SetResult("", "s");
  std::vector<std::string> pieces;
  try {
    Regex re(ParseMatchExpression(expr));
    pieces = RegexSplit(re, target);
  } catch (const RegexEngineError& e) {
    FailRegex(name, e.message);
  } catch (const RegexTooLarge&) {
    // An oversized result fails with the general too-large message rather than a regex error
    // naming the command.
    Fail(Msg::TextTooLarge);
  }
  r.SetResult(Lines(pieces), "s");
  SetCount(r, pieces.size());
}

void CmdSubstitute(TRakuBase& r, Args& a) {
  const char* name = "正規表現置換";
  std::string target = a.Text(0);
  std::string command = a.Text(1);
  r.SetResult("", "s");
  RegexCommand cmd;
  RegexParseError err;
  // A malformed s/// command fails before anything is compiled or matched.
  if (!ParseSubstCommand(command, cmd, err)) FailSyntax(name, err);
  std::string out;
  std::size_t count = 0;
  try {
    Regex re(cmd);
    // Any replacement counts the whole match plus each group (s/(a)(b)/x/ gives 3), whether one
    // match or every match was replaced. No match leaves 0, and out then holds the text unchanged.
    if (RegexSubstitute(re, target, ParseReplacement(cmd.replacement), cmd.global, out))
      count = static_cast<std::size_t>(re.GroupCount()) + 1;
  } catch (const RegexEngineError& e) {
    FailRegex(name, e.message);
  } catch (const RegexTooLarge&) {
    Fail(Msg::TextTooLarge);
  }
  r.SetResult(std::move(out), "s");
  SetCount(r, count);
}

void CmdTransliterate(TRakuBase& r, Args& a) {
  std::string target = a.Text(0);
  std::string command = a.Text(1);
  RegexCommand cmd;
  RegexParseError err;
  if (!ParseTransCommand(command, cmd, err)) FailSyntax("正規表現入換", err);
  r.SetResult(Transliterate(target, cmd), "s");
  // Transliteration always stores 0 in マッチ数, however many characters it changed.
  SetCount(r, 0);
}

const CommandRow kCommands[] = {
    {"正規表現マッチ", "?を,?で", "文字列を正規表現でマッチし、全体と()の部分を行ごとに返す", CmdMatch},
    {"RE", "?,?", "文字列を正規表現でマッチし、全体と()の部分を行ごとに返す", CmdMatchRE},
    {"正規表現区切る", "?を,?で", "文字列を正規表現に合う所で区切り、行ごとに返す", CmdSplit},
    {"正規表現置換", "?を,?で", "文字列をs/元/先/フラグの形の置換命令で置き換える", CmdSubstitute},
    {"正規表現入換", "?を,?で", "文字列の文字をtr/元/先/フラグの形の命令で入れ換える", CmdTransliterate},
};

const VariableRow kVariables[] = {
    {kCountName, "0", "正規表現のマッチした数e", false},
};

}  // namespace

const Family kRegexFamily = {"regex", kCommands, kVariables};

}  // namespace raku
