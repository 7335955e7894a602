// Menus: the main window's menu bar, its items and pop-up menus, as parts of
// the kind メニュー.
#pragma once
#include <string>

#include "core/registry.h"
#include "gui/parts.h"

namespace raku {

extern const Family kPartMenuFamily;

// メニュー作成: a menu of the menu bar, which becomes the last top-level one.
TObjNode& CreateTopMenu(TRakuBase& r, const std::string& name);

}  // namespace raku
