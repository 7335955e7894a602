/*
 * Groups each family's command rows into entries and renders them either as filtered plain lines
 * or as Markdown tables. A row whose handler, pattern and description repeat an earlier row's is
 * not given its own entry; its name becomes an alias of that earlier row. EntriesOf does this
 * grouping for both outputs. CommandListText then drops entries that Matches rejects, while
 * CommandListMarkdown writes every entry and skips families that have no rows. Entries point into
 * the family's rows, so each family must outlive the entries built from it.
 */
#include "app/command_list.h"

#include <string_view>

namespace raku {

namespace {

// A command with the rows that repeat its handler and pattern under another
// name (its aliases).
struct Entry {
  // Points into family.commands and is valid only while that family lives.
  const CommandRow* row;
  std::vector<const char*> aliases;
};

// Rows of a module family name their handler instead of pointing at it.
bool SameHandler(const CommandRow& a, const CommandRow& b) {
  // If either row names its handler, both must name the same one, so a named row never matches a
  // row that carries only a pointer.
  if (a.handlerName || b.handlerName) {
    return a.handlerName && b.handlerName && std::string_view(a.handlerName) == b.handlerName;
  }
  return a.handler == b.handler;
}

std::vector<Entry> EntriesOf(const Family& family) {
  std::vector<Entry> entries;
  for (const CommandRow& row : family.commands) {
    bool alias = false;
    for (Entry& e : entries) {
      // The first row with a given handler, pattern and description keeps its name as the entry's
      // name, and later matching rows become aliases in table order.
      if (SameHandler(*e.row, row) && std::string_view(e.row->pattern) == row.pattern &&
          std::string_view(e.row->description) == row.description) {
        e.aliases.push_back(row.name);
        alias = true;
        break;
      }
    }
    if (!alias) entries.push_back({&row, {}});
  }
  return entries;
}

bool Matches(const Entry& e, const std::string& filter) {
  if (filter.empty()) return true;
  // Plain byte substring search, so the filter is matched exactly as typed and is case-sensitive.
  if (std::string_view(e.row->name).find(filter) != std::string_view::npos) return true;
  if (std::string_view(e.row->description).find(filter) != std::string_view::npos) return true;
  for (const char* a : e.aliases)
    if (std::string_view(a).find(filter) != std::string_view::npos) return true;
  return false;
}

std::string Aliases(const Entry& e) {
  std::string s;
  for (const char* a : e.aliases) {
    // Aliases are joined with an ideographic comma, for example "A、B".
    if (!s.empty()) s += "、";
    s += a;
  }
  return s;
}

// A pattern as a reader sees it: "(なし)" for a command without arguments.
std::string PatternText(const CommandRow& row) {
  // An empty pattern (first byte NUL) reads as "(なし)", and row.pattern must not be null.
  return *row.pattern ? std::string(row.pattern) : std::string("(なし)");
}

// A table cell: a "|" would end it.
std::string Cell(std::string_view text) {
  std::string s;
  for (char c : text) {
    // Each "|" becomes "\|", so Markdown keeps it inside the cell instead of starting a new
    // column.
    if (c == '|') s += '\\';
    s += c;
  }
  return s;
}

}  // namespace

std::string CommandListText(const std::vector<const Family*>& families, const std::string& filter) {
  std::string out;
  for (const Family* f : families) {
    for (const Entry& e : EntriesOf(*f)) {
      if (!Matches(e, filter)) continue;
      out += e.row->name;
      if (!e.aliases.empty()) out += "（" + Aliases(e) + "）";
      out += "  " + PatternText(*e.row) + "  " + e.row->description + "\n";
    }
  }
  return out;
}

std::string CommandListMarkdown(const std::vector<const Family*>& families) {
  std::string out =
      "# 命令一覧\n\n"
      "組み込みの命令を、命令の仲間（ファミリー）ごとに登録順で並べたものです。\n"
      "`rakupo --commands 文字列` で、名前か説明にその文字列を含む命令を端末で探せます。\n"
      "この文書は `tools/gen-commands` が命令の登録表から作ります。手で書き換えないでください。\n";
  for (const Family* f : families) {
    std::vector<Entry> entries = EntriesOf(*f);
    // A family with no rows gets no heading.
    if (entries.empty()) continue;
    out += "\n## ";
    out += f->name;
    out += "\n\n| 命令 | 別名 | 引数 | 説明 |\n|---|---|---|---|\n";
    for (const Entry& e : entries) {
      out += "| " + Cell(e.row->name) + " | " + Cell(Aliases(e)) + " | `" + PatternText(*e.row) + "` | " +
             Cell(e.row->description) + " |\n";
    }
  }
  return out;
}

}  // namespace raku
