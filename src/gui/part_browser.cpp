// The browser part's history commands.
#include "core/args.h"
#include "core/raku.h"
#include "gui/part_commands.h"
#include "gui/part_common.h"

namespace raku {

// Cutting the history to historyAt + 1 entries drops every page ahead of the shown one before the
// new address is added. Example: history [a, b, c] at 0, opening d gives [a, d] at 1.
void OpenBrowserAddress(TObjNode& browser, const std::string& address) {
  browser.history.resize(static_cast<std::size_t>(browser.historyAt + 1));
  browser.history.push_back(address);
  browser.historyAt = static_cast<int>(browser.history.size()) - 1;
}

namespace {

TObjNode& BrowserArgument(TRakuBase& r, Args& a, const char* command) {
  return PartOfKindArgument(r, a, 0, command, kPartBrowser, "ブラウザ");
}

// A step that would leave the history does nothing and tells the host nothing; otherwise only the
// index moves and the entries stay.
void Step(TRakuBase& r, TObjNode& browser, int by) {
  int to = browser.historyAt + by;
  if (to < 0 || to >= static_cast<int>(browser.history.size())) return;
  browser.historyAt = to;
  PartChanged(r, browser);
}

void CmdForward(TRakuBase& r, Args& a) { Step(r, BrowserArgument(r, a, "ブラウザ進む"), 1); }
void CmdBack(TRakuBase& r, Args& a) { Step(r, BrowserArgument(r, a, "ブラウザ戻る"), -1); }

const CommandRow kCommands[] = {
    {"ブラウザ進む", "?の", "ブラウザAで次のページへ進む", CmdForward},
    {"ブラウザ戻る", "?の", "ブラウザAで前のページへ戻る", CmdBack},
};

}  // namespace

const Family kPartBrowserFamily = {"part browser", kCommands, {}};

}  // namespace raku
