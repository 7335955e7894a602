// The text style the display variables give: 文字書体 with 文字サイズ for
// the font, 文字色 for the colour, read each time something is drawn.
#pragma once
#include <cstdint>
#include <string>

#include "gui/fonts.h"

namespace raku {

class TRakuBase;
class Canvas;

// The text of a variable (empty when there is none).
std::string VariableText(TRakuBase& r, const char* utf8Name);

// A font as the display variables describe it, resolved when it is drawn.
struct TextFont {
  std::string description, size;
  ResolvedFont Resolve() const;
};
TextFont CurrentFont(TRakuBase& r);
std::uint32_t CurrentTextColour(TRakuBase& r);

// 1.2 times the height of "あ", truncated: how far text moves down per line.
int LineStep(Canvas& canvas, const ResolvedFont& f);

}  // namespace raku
