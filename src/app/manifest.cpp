#include "app/manifest.h"

#include "gui/display_commands.h"
#include "lang/constants.h"
#include "lang/control.h"
#include "lang/core_commands.h"
#include "lang/error_commands.h"
#include "lang/functions.h"
#include "math/math.h"
#include "system/file_commands.h"
#include "text/conversions.h"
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
