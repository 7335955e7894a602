/*
 * Reads the display variables 文字書体, 文字サイズ and 文字色 by name and turns them into a font and a colour.
 * Resolve and LineStep each cache their last result in function statics, so repeated drawing with
 * the same font skips resolving and measuring. Those caches are shared by every interpreter and
 * every caller.
 */
#include "gui/text_style.h"

#include <cmath>

#include "base/encoding.h"
#include "core/raku.h"
#include "gui/canvas.h"
#include "gui/colour.h"

namespace raku {

std::string VariableText(TRakuBase& r, const char* utf8Name) {
  THashNode* n = r.Words.FindAny(Sj(utf8Name), false);
  return n ? n->Value() : std::string();
}

ResolvedFont TextFont::Resolve() const {
  // Resolving lists the installed fonts the first time; the same text
  // gives the same font, so the last one is kept.
  static std::string lastDescription, lastSize;
  static ResolvedFont last;
  static bool any = false;
  if (!any || description != lastDescription || size != lastSize) {
    last = ResolveFontDescription(description, size);
    lastDescription = description;
    lastSize = size;
    any = true;
  }
  return last;
}

TextFont CurrentFont(TRakuBase& r) { return {VariableText(r, "文字書体"), VariableText(r, "文字サイズ")}; }

std::uint32_t CurrentTextColour(TRakuBase& r) { return ColourNumber(VariableText(r, "文字色")); }

int LineStep(Canvas& canvas, const ResolvedFont& f) {
  static ResolvedFont last;
  static int lastStep = -1;
  if (lastStep < 0 || f.family != last.family || f.bold != last.bold || f.italic != last.italic ||
      f.underline != last.underline || f.points != last.points) {
    // A height of 16 gives trunc(19.2) = 19; the cache is keyed on the font alone, not on the
    // canvas measured.
    lastStep = static_cast<int>(std::trunc(1.2 * canvas.TextExtent(Sj("あ"), f).height));
    last = f;
  }
  return lastStep;
}

}  // namespace raku
