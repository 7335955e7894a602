// マッチ: matches a wildcard pattern at the start of a text, cuts the matched
// part off and returns it with the picked-up parts.
#include "text/wildcard_commands.h"

#include "core/args.h"
#include "base/encoding.h"
#include "core/raku.h"
#include "base/sjis.h"
#include "text/wildcard.h"

namespace raku {

namespace {

void CmdMatch(TRakuBase& r, Args& a) {
  std::string pattern = a.Text(1);
  if (pattern.empty()) {
    r.SetResult("", "s");
    return;
  }
  // The first argument names a variable (which keeps the rest) or is a value.
  THashNode* var = r.Words.FindAny(a.Raw(0), false);
  if (var && var->Kind != KindVariable) var = nullptr;
  std::string subject;
  if (var) {
    subject = var->Value();
  } else {
    subject = a.Text(0);
    if (subject.empty()) Fail(Msg::BadArguments, {Sj("マッチ")});
  }
  WildPrefix m;
  try {
    m = WildMatchPrefix(pattern, subject);
  } catch (const EPlain& e) {
    FailText(RawText(Msg::WildMatchError) + e.message);
  }
  std::string out = m.part + "\r\n";
  for (const std::string& p : m.pickups) out += p + "\r\n";
  if (var && var != r.ResultWord && !var->Reserved) {
    var->SetValue(std::move(m.rest));
    var->Info = "s";
  }
  r.SetResult(TrimBlankStr(out), "s");
}

const CommandRow kCommands[] = {
    {"マッチ", "?を,?で",
     "変数?をワイルドカード?でマッチさせ、先頭の一致部分と()で括った部分を返す。変数には残りが入る",
     CmdMatch},
};

}  // namespace

const Family kWildcardFamily = {"wildcard", kCommands, {}};

}  // namespace raku
