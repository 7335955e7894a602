#include "app/manifest.h"

#include "core/core_family.h"
#include "gui/display.h"
#include "system/file_commands.h"
#include "text/conversions.h"
#include "text/math.h"
#include "text/strings.h"
#include "text/table_commands.h"
#include "text/wildcard_commands.h"

namespace raku {

// The order is visible to scripts (it decides the order of words within a
// dictionary bucket), so it is fixed here: the language core first, then the
// libraries in this order, the constants last. A new family takes its place
// in this list; nothing registers itself.
std::vector<const Family*> Manifest() {
  return {
      &kCoreFamily,
      &kControlFamily,
      &kFunctionFamily,
      &kErrorFamily,
      // strings, strings (second group), character conversions, wildcards
      &kStringSearchFamily,
      &kStringExtractFamily,
      &kStringCutFamily,
      &kStringFormatFamily,
      &kStringCharFamily,
      &kStringByteFamily,
      &kWidthCaseKanaFamily,
      &kCodePagesFamily,
      &kBase64MimeFamily,
      &kWildcardFamily,
      // arithmetic, mathematics and arrays; tables
      &kArithmeticFamily,
      &kRandomFamily,
      &kMathFunctionFamily,
      &kArrayFamily,
      &kTableSearchFamily,
      &kTableFilterFamily,
      &kTableStatsFamily,
      &kTableSortFamily,
      &kTableReshapeFamily,
      &kTableConvertFamily,
      // dialogs
      &kDisplayFamily,
      // drawing, printing; GUI parts; media
      // file I/O; file management; time and processes; registry and INI
      &kFileIoFamily,
      // HTTP and FTP; mail; TCP and LAN; archives
      &kConstantsFamily,
  };
}

}  // namespace raku
