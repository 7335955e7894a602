// The tab page part's own commands: pages, whether the active one is
// enabled, and where the tabs stand.
#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "gui/part_commands.h"
#include "gui/part_common.h"

namespace raku {

namespace {

TObjNode& TabsArgument(TRakuBase& r, Args& a, const char* command) {
  return PartOfKindArgument(r, a, 0, command, kPartTabs, "タブページ");
}

void CmdAddTab(TRakuBase& r, Args& a) {
  TObjNode& tabs = TabsArgument(r, a, "タブ追加");
  tabs.items.push_back(a.Text(1));
  tabs.pageEnabled.push_back(true);
  if (tabs.selected < 0) tabs.selected = 0;
  PartChanged(r, tabs);
}

void CmdEnableTab(TRakuBase& r, Args& a) {
  TObjNode& tabs = TabsArgument(r, a, "タブ有効変更");
  bool on = TrimBlankStr(a.Text(1)) == "1";
  if (tabs.selected >= 0 && tabs.selected < static_cast<int>(tabs.pageEnabled.size()))
    tabs.pageEnabled[tabs.selected] = on;
  PartChanged(r, tabs);
}

// 上, 下 and 右; any other value (左 too) leaves the tabs where they are.
void CmdTabPosition(TRakuBase& r, Args& a) {
  TObjNode& tabs = TabsArgument(r, a, "タブ位置変更");
  std::string where = TrimBlankStr(a.Text(1));
  if (where == Sj("上") || where == Sj("下") || where == Sj("右")) tabs.tabPosition = where;
  PartChanged(r, tabs);
}

const CommandRow kCommands[] = {
    {"タブ追加", "?に,?の", "タブページAに見出しBのページを加える", CmdAddTab},
    {"タブ有効変更", "?を,?に", "タブページAの今のページを1で有効、それ以外で無効にする", CmdEnableTab},
    {"タブ位置変更", "?で,?に", "タブページAの見出しの位置を上・下・右にする", CmdTabPosition},
};

}  // namespace

const Family kPartTabFamily = {"part tabs", kCommands, {}};

}  // namespace raku
