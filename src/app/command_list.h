// The command reference, made from the families' own tables: what
// `rakupo --commands [text]` prints and what docs/commands.md holds.
#pragma once
#include <string>
#include <vector>

#include "core/registry.h"

namespace raku {

// One line per command (name, its aliases in parentheses, argument
// pattern, description) whose name, alias or description contains `filter`
// (UTF-8; empty: every command).
std::string CommandListText(const std::vector<const Family*>& families, const std::string& filter);
// Every command as Markdown, one table per family in registration order.
std::string CommandListMarkdown(const std::vector<const Family*>& families);

}  // namespace raku
