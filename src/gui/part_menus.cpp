/*
 * Creates menu parts: top-level menus on the menu bar, items under a menu or pop-up, and whole
 * trees from lines of backslash-separated paths. Each item becomes a part in the parts list and a
 * word of kind object of the same name. It is then passed to the host's RealisePart and made the
 * current part through SetThat. Per-interpreter state remembers the last top-level menu, so メニュー追加
 * can omit its target. An item's caption is its name without the trailing メニュー and without its
 * parent's name prefix.
 */
#include "gui/part_menus.h"

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "gui/part_common.h"

namespace raku {

namespace {

// Holds -1 until CreateTopMenu runs. After that it holds the number of the newest top-level menu.
struct MenuState {
  int lastTopMenu = -1;
};

const std::string& MenuSuffix() { return Sj("メニュー"); }

std::string WithoutSuffix(const std::string& name) {
  const std::string& m = MenuSuffix();
  // The suffix is stripped only when something would remain, so a name that is just メニュー keeps it
  // as its caption.
  return EndsWithChar(name, m) && name.size() > m.size() ? name.substr(0, name.size() - m.size()) : name;
}

// Makes the item named `name` under `parent` (null: the menu bar).
TObjNode& MakeMenuItem(TRakuBase& r, TObjNode* parent, std::string name) {
  TObjList& parts = PartsOf(r);
  // The new part will get the current count as its number, and separator names use it to stay
  // unique.
  int number = parts.Count();
  std::string caption = WithoutSuffix(name);
  // The caption loses the parent's prefix: under parent ファイルメニュー, the item ファイル_開くメニュー gets
  // caption 開く. This applies only when the parent's name ends in the suffix and the caption is
  // longer than the prefix.
  if (parent && EndsWithChar(parent->name, MenuSuffix())) {
    std::string prefix = WithoutSuffix(parent->name) + "_";
    if (caption.size() > prefix.size() && caption.compare(0, prefix.size(), prefix) == 0)
      caption = caption.substr(prefix.size());
  }
  // A "-" caption marks a separator. Its word is renamed split plus the part number plus the
  // suffix, so several separators never clash, while the caption stays "-".
  if (caption == "-") name = "split" + std::to_string(number) + MenuSuffix();
  // An existing variable of that name is deleted and replaced by the item. A reserved word fails
  // as read-only, and a word of any other kind fails as existing.
  if (THashNode* word = r.Words.FindAny(name, false)) {
    if (word->Reserved) Fail(Msg::ReadOnly, {name});
    if (word->Kind != KindVariable) Fail(Msg::ObjectExists, {name});
    r.Words.Delete(name, false);
  }
  TObjNode& item = parts.Add(name, kPartMenu);
  item.text = caption;
  item.parent = parent ? parent->number : 0;
  r.Words.Add(std::make_unique<THashNode>(name, "", "", KindName(kPartMenu), item.number, KindObject, false));
  r.host.RealisePart(item);
  SetThat(r, item);
  return item;
}

TObjNode& MenuParentNamed(TRakuBase& r, const std::string& name) {
  TObjNode* p = PartsOf(r).Find(name);
  if (!p) Fail(Msg::ObjectNotCreated, {name});
  if (p->kind != kPartMenu && p->kind != kPartPopup) Fail(Msg::NotOfKind, {name, MenuSuffix()});
  return *p;
}

void CmdCreateMenu(TRakuBase& r, Args& a) { CreateTopMenu(r, a.RawIsLiteral(0) ? a.Text(0) : a.Raw(0)); }

void CmdAddMenu(TRakuBase& r, Args& a) {
  std::string name = a.RawIsLiteral(1) ? a.Text(1) : a.Raw(1);
  TObjNode* parent = nullptr;
  if (a.Omitted() || a.Raw(0).empty()) {
    // With no target given, the item goes under the last top-level menu. It fails when none was
    // made or that part is gone.
    int last = r.FamilyState<MenuState>().lastTopMenu;
    parent = PartsOf(r).At(last);
    if (!parent) Fail(Msg::ObjectNotCreated, {MenuSuffix()});
  } else {
    parent = &MenuParentNamed(r, a.RawIsLiteral(0) ? a.Text(0) : a.Raw(0));
  }
  MakeMenuItem(r, parent, name);
}

void CmdMenuPaths(TRakuBase& r, Args& a) {
  for (const auto& line : LinesOf(a.Text(0))) {
    std::string prefix;
    std::size_t from = 0;
    // Each backslash-separated component adds one level. For "ファイル\開く", ファイルメニュー is made on the
    // menu bar, the prefix becomes ファイル_, then ファイル_開くメニュー is made under ファイルメニュー.
    while (from <= line.size()) {
      std::size_t at = FindAtBoundary(line, "\\", from);
      std::string c = line.substr(from, at == std::string::npos ? std::string::npos : at - from);
      // An empty component ends the line, as with a leading, doubled or trailing backslash.
      if (c.empty()) break;
      std::string name = prefix + c + MenuSuffix();
      // A name that already exists as a word is not made again, so lines that share a head reuse
      // its menus.
      if (!r.Words.FindAny(name, false)) {
        if (prefix.empty())
          CreateTopMenu(r, name);
        else
          MakeMenuItem(r, &MenuParentNamed(r, prefix.substr(0, prefix.size() - 1) + MenuSuffix()), name);
      }
      prefix += c + "_";
      if (at == std::string::npos) break;
      from = at + 1;
    }
  }
}

const CommandRow kCommands[] = {
    {"メニュー作成", "?を", "母艦のメニューバーにメニューAを作る", CmdCreateMenu},
    {"メニュー追加", "?に,?を", "メニューA(省略時は最後に作ったメニュー)に項目Bを加える(-で区切り線)", CmdAddMenu},
    {"メニューパス作成", "?を", "「ファイル\\開く」の形の行からメニューを作る", CmdMenuPaths},
};

}  // namespace

TObjNode& CreateTopMenu(TRakuBase& r, const std::string& name) {
  TObjNode& menu = MakeMenuItem(r, nullptr, name);
  // Only top-level menus update the remembered target; items added under them do not.
  r.FamilyState<MenuState>().lastTopMenu = menu.number;
  return menu;
}

const Family kPartMenuFamily = {"part menus", kCommands, {}};

}  // namespace raku
