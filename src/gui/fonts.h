// Fonts of the canvas: the Windows font names scripts use, mapped onto the
// installed Japanese fonts, and one font map with fixed rendering options so
// every host draws the same pixels.
#pragma once
#include <string>
#include <vector>

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;
typedef struct _FcConfig FcConfig;

namespace raku {

// A font as the text commands draw with it.
struct ResolvedFont {
  std::string family;  // the family name handed to fontconfig, UTF-8
  bool bold = false;
  bool italic = false;
  bool underline = false;
  double points = 12;
};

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

// Resolves a font description "name｜style｜size" (Shift-JIS) against the
// installed fonts and the alias names. `sizeVariable` is the text of
// 文字サイズ, used when the description carries no size above 0.
ResolvedFont ResolveFontDescription(const std::string& description, const std::string& sizeVariable);

}  // namespace raku
