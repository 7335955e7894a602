/*
 * Keeps a tree part's nodes in one flat vector in pre-order, each with its full path, its own
 * text, its depth and whether it is expanded. A node's subtree is the run of entries after it that
 * are deeper than it. Adding walks a path's components and inserts each missing one at the end of
 * its parent's subtree. Deleting, folding and renaming each work on one such range, and the
 * selected index is moved to follow insertions and removals.
 */
#include "gui/part_tree.h"

#include "base/encoding.h"
#include "base/sjis.h"
#include "core/args.h"
#include "core/raku.h"
#include "gui/part_common.h"

namespace raku {

namespace {

// The node of this exact path, or -1.
int FindNode(const TObjNode& tree, const std::string& path) {
  for (std::size_t i = 0; i < tree.tree.size(); ++i)
    if (tree.tree[i].path == path) return static_cast<int>(i);
  return -1;
}

// One past the last node below node `i` (its subtree's end).
std::size_t SubtreeEnd(const TObjNode& tree, std::size_t i) {
  std::size_t j = i + 1;
  while (j < tree.tree.size() && tree.tree[j].depth > tree.tree[i].depth) ++j;
  return j;
}

// The components of a path, split at "\" where it stands as a character of
// its own (not the second byte of 表 or ソ).
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    // Searching at character boundaries keeps a Shift-JIS trailing byte equal to "\" from
    // splitting a component.
    std::size_t at = FindAtBoundary(path, "\\", from);
    if (at == std::string::npos) {
      out.push_back(path.substr(from));
      return out;
    }
    out.push_back(path.substr(from, at - from));
    from = at + 1;
  }
}

std::string WithoutTrailingSlash(std::string path) {
  // The IsCharStart check keeps the trailing byte of a double-byte character from being dropped.
  if (!path.empty() && path.back() == '\\' && IsCharStart(path, path.size() - 1)) path.pop_back();
  return path;
}

void AddPath(TObjNode& tree, const std::string& line) {
  std::string path;
  int parent = -1;
  int depth = 0;
  for (const std::string& c : Components(line)) {
    path = depth == 0 ? c : path + "\\" + c;
    int at = FindNode(tree, path);
    if (at < 0) {
      // A new node goes at the end of its parent's subtree, so siblings keep the order they were
      // added in; top-level nodes go at the very end.
      std::size_t where = parent < 0 ? tree.tree.size() : SubtreeEnd(tree, static_cast<std::size_t>(parent));
      tree.tree.insert(tree.tree.begin() + static_cast<std::ptrdiff_t>(where), TreeItem{path, c, depth, false});
      // An insertion at or before the selected entry pushes it one place down.
      if (tree.selected >= static_cast<int>(where)) ++tree.selected;
      at = static_cast<int>(where);
    }
    parent = at;
    ++depth;
  }
}

TObjNode& TreeArgument(TRakuBase& r, Args& a, std::size_t i, const char* command) {
  // A literal argument is the part's name as text; otherwise the raw word itself names it.
  std::string name = a.RawIsLiteral(i) ? a.Text(i) : a.Raw(i);
  THashNode* word = r.Words.FindAny(name, false);
  TObjNode* part = PartOfWord(r, word);
  if (!part) Fail(Msg::BadArguments, {Sj(command)});
  return *part;
}

void CmdAdd(TRakuBase& r, Args& a) {
  TObjNode& tree = TreeArgument(r, a, 0, "ツリーアイテム追加");
  AddTreeLines(r, tree, a.Text(1));
}

void CmdDelete(TRakuBase& r, Args& a) {
  TObjNode& tree = TreeArgument(r, a, 0, "ツリーアイテム削除");
  int at = FindNode(tree, WithoutTrailingSlash(a.Text(1)));
  if (at < 0) return;
  std::size_t end = SubtreeEnd(tree, static_cast<std::size_t>(at));
  tree.tree.erase(tree.tree.begin() + at, tree.tree.begin() + static_cast<std::ptrdiff_t>(end));
  // A selection inside the erased range is cleared; one after it shifts back by the range's
  // length, e.g. erasing [2,5) moves 6 to 3.
  if (tree.selected >= at)
    tree.selected = tree.selected < static_cast<int>(end) ? -1 : tree.selected - static_cast<int>(end - at);
  PartChanged(r, tree);
}

// Expands (or collapses) a node and all below it; with an empty path every
// top-level node, fully when expanding, one level when collapsing.
void Fold(TRakuBase& r, Args& a, const char* command, bool expand) {
  TObjNode& tree = TreeArgument(r, a, 0, command);
  std::string path = WithoutTrailingSlash(a.Text(1));
  if (path.empty()) {
    for (auto& n : tree.tree)
      if (expand || n.depth == 0) n.expanded = expand;
  } else {
    int at = FindNode(tree, path);
    if (at < 0) return;
    std::size_t end = SubtreeEnd(tree, static_cast<std::size_t>(at));
    for (std::size_t i = static_cast<std::size_t>(at); i < end; ++i) tree.tree[i].expanded = expand;
  }
  PartChanged(r, tree);
}

void CmdExpand(TRakuBase& r, Args& a) { Fold(r, a, "ツリー展開", true); }
void CmdCollapse(TRakuBase& r, Args& a) { Fold(r, a, "ツリー折りたたむ", false); }

const CommandRow kCommands[] = {
    {"ツリーアイテム追加", "?に,?の", "ツリーAに「親\\子」の形のパスBの項目を追加する", CmdAdd},
    {"ツリーアイテム削除", "?の,?を", "ツリーAのパスBの項目を削除する", CmdDelete},
    {"ツリー展開", "?の,?を", "ツリーAのパスBの項目以下を開く(空なら全て)", CmdExpand},
    {"ツリー折りたたむ", "?の,?を", "ツリーAのパスBの項目以下を閉じる(空なら一番上の階層)", CmdCollapse},
};

}  // namespace

void AddTreeLines(TRakuBase& r, TObjNode& tree, const std::string& lines) {
  for (const auto& line : LinesOf(lines)) {
    // Events are handled on each line so a long list can be stopped; the nodes added before a stop
    // are kept and PartChanged still runs.
    r.host.ProcessEvents();
    if (r.StopRequested) break;
    if (line.empty()) continue;
    AddPath(tree, line);
  }
  PartChanged(r, tree);
}

void RenameTreeNode(TObjNode& tree, const std::string& text) {
  if (tree.selected < 0 || tree.selected >= static_cast<int>(tree.tree.size())) return;
  std::size_t at = static_cast<std::size_t>(tree.selected);
  std::string old = tree.tree[at].path;
  // The last component is swapped in place, e.g. path "a\b" with text "b" renamed to "c" gives
  // "a\c".
  std::string fresh = old.substr(0, old.size() - tree.tree[at].text.size()) + text;
  std::size_t end = SubtreeEnd(tree, at);
  // Descendants keep everything after the old prefix, so "a\b\x" becomes "a\c\x".
  for (std::size_t i = at; i < end; ++i) tree.tree[i].path = fresh + tree.tree[i].path.substr(old.size());
  tree.tree[at].text = text;
}

const Family kPartTreeFamily = {"part tree", kCommands, {}};

}  // namespace raku
