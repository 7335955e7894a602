// The display family: 表示 and the display variables of the main window.
#pragma once
#include <cstdint>

#include "core/registry.h"
#include "gui/fonts.h"

namespace raku {

extern const Family kDisplayFamily;

class TRakuBase;
// The text font and colour as the display variables (文字書体, 文字サイズ,
// 文字色) give them now: what 表示 draws with, and what the dialogs show
// their messages in.
ResolvedFont TextFontOf(TRakuBase& r);
std::uint32_t TextColourOf(TRakuBase& r);

}  // namespace raku
