/*
 * Maps the font descriptions scripts use onto installed fontconfig families, and builds the Pango
 * font map and contexts the canvas draws text with. FontAliases is a fixed table of Windows names
 * and IPA families. FontConfig loads that table into fontconfig as alias rules, and KnownFonts,
 * CanvasFontMap and FontFamiliesNow all read fonts through that configuration. ResolveFontNow
 * splits a "name|style|size" description, finds the name among KnownFonts once both sides are
 * normalised by ComparableName, and otherwise falls back to the default family and to 12 points.
 * The shared objects are function-local statics, built on first use and never freed.
 */
#include "gui/cairo/font_map.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <set>
#include <utility>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/sjis.h"
#include "text/width_case_kana.h"

namespace raku {

namespace {

// The family a description gets when its name is empty or matches no known font; AliasFamily looks
// it up in the alias table.
const char kDefaultFont[] = "ＭＳ ゴシック";

// The bar, the full-width and the half-width blank, in Shift-JIS.
const std::string& FullBar() {
  // Converted once, on the first call, so the per-character comparisons below don't convert again
  // each time.
  static const std::string s = Utf8ToSjis("｜");
  return s;
}
const std::string& FullBlank() {
  static const std::string s = Utf8ToSjis("　");
  return s;
}

// Upper case, full width, without blanks of either width: the form in which
// a script's font name and the installed names are compared.
std::string ComparableName(std::string_view sjis) {
  std::string full = ToFullWidth(ToUpperCase(sjis));
  std::string out;
  const std::string& blank = FullBlank();
  for (std::size_t i = 0; i < full.size();) {
    // Stepping by CharLen keeps the trailing byte of a two-byte character from being tested as a
    // blank on its own.
    std::size_t len = CharLen(full, i);
    std::string_view c(full.data() + i, len);
    if (c != blank && c != " ") out.append(c);
    i += len;
  }
  return out;
}

// Copies the text, whole characters at a time, with each full-width blank changed to one
// half-width blank.
std::string ReplaceFullBlanks(std::string_view sjis) {
  std::string out;
  for (std::size_t i = 0; i < sjis.size();) {
    std::size_t len = CharLen(sjis, i);
    std::string_view c(sjis.data() + i, len);
    out.append(c == FullBlank() ? std::string_view(" ") : c);
    i += len;
  }
  return out;
}

// True when the word's Shift-JIS form occurs in text at a place FindAtBoundary accepts, searching
// from the start.
bool Holds(std::string_view text, const char* utf8Word) {
  return FindAtBoundary(text, Utf8ToSjis(utf8Word), 0) != std::string_view::npos;
}

// Comparable name -> fontconfig family: the aliases first, then every family
// name fontconfig knows (in each of its languages). Built once, at the first
// use.
const std::vector<std::pair<std::string, std::string>>& KnownFonts() {
  // Order matters: aliases come first, and ResolveFontNow takes the first key that matches, so an
  // alias wins over an installed family that normalises to the same key. Duplicate keys are kept,
  // but only the first of them is ever used.
  static const std::vector<std::pair<std::string, std::string>> known = [] {
    std::vector<std::pair<std::string, std::string>> list;
    for (const auto& a : FontAliases()) list.emplace_back(ComparableName(Utf8ToSjis(a.windowsName)), a.family);
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // An empty pattern matches every font, and the object set limits each result to its family
    // names; FontConfig() also loads the alias rules if that hasn't happened yet.
    FcFontSet* fonts = FcFontList(FontConfig(), pattern, objects);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
      FcChar8* family = nullptr;
      // A font can carry several family names, indexed from 0; each index is read until fontconfig
      // stops matching, so every localized name becomes its own key.
      for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
        std::string name = reinterpret_cast<const char*>(family);
        list.emplace_back(ComparableName(Utf8ToSjis(name)), name);
      }
    }
    // When the listing fails, fonts is null and the list holds only the aliases.
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return list;
  }();
  return known;
}

// An exact search on the UTF-8 name; an unknown name gives "IPAGothic", the same family
// kDefaultFont maps to.
std::string AliasFamily(const char* windowsName) {
  for (const auto& a : FontAliases())
    if (std::string_view(a.windowsName) == windowsName) return a.family;
  return "IPAGothic";
}

}  // namespace

const std::vector<FontAlias>& FontAliases() {
  // Fixed-pitch Windows fonts map to the fixed-pitch IPA fonts, the "P"
  // (proportional) ones and the UI fonts to the proportional IPA fonts.
  static const std::vector<FontAlias> aliases = {
      {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"},
      {"ＭＳ 明朝", "IPAMincho"},     {"ＭＳ Ｐ明朝", "IPAPMincho"},
      {"MS Gothic", "IPAGothic"},     {"MS PGothic", "IPAPGothic"},
      {"MS Mincho", "IPAMincho"},     {"MS PMincho", "IPAPMincho"},
      {"MS UI Gothic", "IPAPGothic"}, {"ＭＳ ＵＩ ゴシック", "IPAPGothic"},
      {"FixedSys", "IPAGothic"},      {"Terminal", "IPAGothic"},
      {"System", "IPAPGothic"},       {"MS Sans Serif", "IPAPGothic"},
      {"MS Serif", "IPAPMincho"},     {"メイリオ", "IPAPGothic"},
      {"Meiryo", "IPAPGothic"},       {"Meiryo UI", "IPAPGothic"},
  };
  return aliases;
}

FcConfig* FontConfig() {
  // fontconfig's standard configuration plus one alias rule per table entry, with binding="same",
  // that prefers the IPA family when the Windows name is asked for.
  static FcConfig* config = [] {
    FcConfig* c = FcInitLoadConfigAndFonts();
    std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>";
    for (const auto& a : FontAliases()) {
      xml += "<alias binding=\"same\"><family>";
      xml += a.windowsName;
      xml += "</family><prefer><family>";
      xml += a.family;
      xml += "</family></prefer></alias>";
    }
    xml += "</fontconfig>";
    FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse);
    FcConfigSetCurrent(c);
    return c;
  }();
  return config;
}

PangoFontMap* CanvasFontMap() {
  static PangoFontMap* map = [] {
    // A new FreeType-backed map of its own, so its configuration and resolution are set here and
    // not by any toolkit.
    PangoFontMap* m = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(m), FontConfig());
    // At 96 dpi a 12-point font is 12 × 96 / 72 = 16 pixels.
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(m), 96.0);
    return m;
  }();
  return map;
}

PangoContext* NewCanvasContext() {
  // Each call makes a new context the caller owns; Pango stores a copy of the options, so they can
  // be destroyed right after.
  PangoContext* context = pango_font_map_create_context(CanvasFontMap());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context, 96.0);
  return context;
}

ResolvedFont ResolveFontNow(const std::string& description, const std::string& sizeVariable) {
  // Upper case and full width, so a half-width "|" separates too.
  std::string full = ToFullWidth(ToUpperCase(description));
  // Up to the second bar the text splits into name, style and size. For example, "ms gothic|太字|10"
  // gives a bold font of 10 points.
  std::string fields[3];
  int field = 0;
  for (std::size_t i = 0; i < full.size();) {
    std::size_t len = CharLen(full, i);
    std::string_view c(full.data() + i, len);
    // Only two bars separate: "A|B|C|D" leaves "C｜D" in the size field, with the bar in full
    // width.
    if (c == FullBar() && field < 2)
      ++field;
    else
      fields[field].append(c);
    i += len;
  }
  ResolvedFont font;
  std::string name = ComparableName(ReplaceFullBlanks(fields[0]));
  // Set first, and kept when the name is empty or no key matches.
  font.family = AliasFamily(kDefaultFont);
  if (!name.empty()) {
    for (const auto& [key, family] : KnownFonts()) {
      if (key == name) {
        font.family = family;
        break;
      }
    }
  }
  const std::string& style = fields[1];
  font.bold = Holds(style, "ボールド") || Holds(style, "太字");
  font.italic = Holds(style, "イタリック") || Holds(style, "傾斜") || Holds(style, "斜体");
  font.underline = Holds(style, "罫線") || Holds(style, "下線") || Holds(style, "アンダーライン");
  // An empty size field gives 0 without calling ToNumber. A size that isn't positive falls back to
  // sizeVariable, and then to 12. For example, "ＭＳ 明朝||" with sizeVariable "9" gives 9 points.
  long double size = fields[2].empty() ? 0 : ToNumber(fields[2]);
  if (size <= 0) size = ToNumber(sizeVariable);
  font.points = size > 0 ? static_cast<double>(size) : 12.0;
  return font;
}

// Takes only each font's first family name (index 0), while KnownFonts takes all of them. The set
// sorts the names and drops duplicates, and the alias Windows names are added so they appear
// installed.
std::vector<std::string> FontFamiliesNow() {
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(FontConfig(), pattern, objects);
  std::set<std::string> names;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
      names.insert(reinterpret_cast<char*>(family));
  }
  for (const auto& alias : FontAliases()) names.insert(alias.windowsName);
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return {names.begin(), names.end()};
}

}  // namespace raku
