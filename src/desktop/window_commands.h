#pragma once
#include "core/registry.h"

namespace raku {
// アクティブ, キー送信, ウインドウ列挙: the windows of the desktop.
extern const Family kWindowFamily;
}  // namespace raku
