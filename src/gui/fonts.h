// Fonts of the canvas: a font as the text commands draw with it, resolved
// from the descriptions scripts write (Windows font names mapped onto the
// installed Japanese fonts) by the canvas module.
#pragma once
#include <string>
#include <vector>

namespace raku {

// A font as the text commands draw with it.
struct ResolvedFont {
  std::string family;  // the family name handed to fontconfig, UTF-8
  bool bold = false;
  bool italic = false;
  bool underline = false;
  double points = 12;
};

// Resolves a font description "name｜style｜size" (Shift-JIS) against the
// installed fonts and the alias names. `sizeVariable` is the text of
// 文字サイズ, used when the description carries no size above 0. Loads the
// canvas module the first time.
ResolvedFont ResolveFontDescription(const std::string& description, const std::string& sizeVariable);

// Makes the alias table part of the process's current fontconfig
// configuration, so that a toolkit's controls know the font names scripts
// use too. Loads the canvas module the first time.
void InstallFontAliases();
// The installed font families and the Windows names that stand for some of
// them (UTF-8), as フォント一覧を取得 lists them. Loads the canvas module.
std::vector<std::string> InstalledFontFamilies();

}  // namespace raku
