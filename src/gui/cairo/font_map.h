// The canvas module's fonts: the Windows font names scripts use mapped onto
// the installed Japanese fonts, and one font map with fixed rendering
// options so every host draws the same pixels.
#pragma once
#include <string>
#include <vector>

#include "gui/fonts.h"

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;
typedef struct _FcConfig FcConfig;

namespace raku {

// The Windows font names scripts use and the installed family each stands
// for (UTF-8).
struct FontAlias {
  const char* windowsName;
  const char* family;
};
const std::vector<FontAlias>& FontAliases();

// The fontconfig configuration with the alias table loaded; made on first
// use and made the process's current one, so a toolkit's controls see the
// aliases too.
FcConfig* FontConfig();
// Our own font map (96 dpi) over that configuration, and a context with the
// fixed options: grey antialiasing, slight hinting, metrics unhinted.
PangoFontMap* CanvasFontMap();
PangoContext* NewCanvasContext();

// InstalledFontFamilies (gui/fonts.h) as the module does it.
std::vector<std::string> FontFamiliesNow();
// ResolveFontDescription (gui/fonts.h) as the module does it.
ResolvedFont ResolveFontNow(const std::string& description, const std::string& sizeVariable);

}  // namespace raku
