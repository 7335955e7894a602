// The tree part: nodes by path (node texts from the root joined by "\"),
// and the commands that add, delete, expand and collapse them.
#pragma once
#include <string>

#include "core/registry.h"
#include "gui/parts.h"

namespace raku {

class TRakuBase;

extern const Family kPartTreeFamily;

// Adds a node for each line's path, reusing the nodes that exist.
void AddTreeLines(TRakuBase& r, TObjNode& tree, const std::string& lines);
// The selected node takes a new text (and its subtree the new path).
void RenameTreeNode(TObjNode& tree, const std::string& text);

}  // namespace raku
