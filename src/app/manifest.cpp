#include "app/manifest.h"

#include "app/module_families.h"
#include "gui/chooser_commands.h"
#include "gui/dialog_commands.h"
#include "gui/drawing_commands.h"
#include "gui/display_commands.h"
#include "gui/main_window_commands.h"
#include "gui/part_commands.h"
#include "gui/part_creation.h"
#include "gui/part_events.h"
#include "gui/part_grid.h"
#include "gui/part_menus.h"
#include "gui/part_properties.h"
#include "gui/part_tree.h"
#include "gui/print_commands.h"
#include "lang/constants.h"
#include "lang/control.h"
#include "lang/core_commands.h"
#include "lang/error_commands.h"
#include "lang/functions.h"
#include "math/arithmetic_commands.h"
#include "math/array_commands.h"
#include "math/math_functions.h"
#include "math/random.h"
#include "system/dde_commands.h"
#include "system/dll_commands.h"
#include "system/file_commands.h"
#include "system/folder_commands.h"
#include "system/handle_commands.h"
#include "system/ini_commands.h"
#include "system/listing_commands.h"
#include "system/package_commands.h"
#include "system/path_commands.h"
#include "system/process_commands.h"
#include "system/registry_commands.h"
#include "system/shared_memory_commands.h"
#include "system/time_commands.h"
#include "system/timer_commands.h"
#include "text/base64_mime.h"
#include "text/code_pages.h"
#include "text/html_commands.h"
#include "text/regex_commands.h"
#include "text/string_args.h"
#include "text/string_bytes.h"
#include "text/string_chars.h"
#include "text/string_cut.h"
#include "text/string_extract.h"
#include "text/string_format.h"
#include "text/string_search.h"
#include "text/table_convert.h"
#include "text/table_filter.h"
#include "text/table_reshape.h"
#include "text/table_search.h"
#include "text/table_sort.h"
#include "text/table_stats.h"
#include "text/width_case_kana.h"
#include "text/wildcard_commands.h"
#include "text/xml_commands.h"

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
      // HTML and XML; regular expressions
      &kHtmlFamily,
      &kXmlFamily,
      &kRegexFamily,
      // dialogs
      &kDisplayFamily,
      &kDialogFamily,
      &kChooserFamily,
      &kMainWindowFamily,
      // drawing, printing; GUI parts; media
      &kDrawingFamily,
      &kPictureFamily,
      &kFilterFamily,
      &kPrintFamily,
      &kPartCreationFamily,
      &kPartPropertyFamily,
      &kPartEventFamily,
      &kPartMenuFamily,
      &kPartEditingFamily,
      &kPartGridFamily,
      &kPartTreeFamily,
      &kPartTabFamily,
      &kPartBrowserFamily,
      &kPartRichEditorFamily,
      &kMediaLazyFamily,
      // file I/O; file management; time and processes; registry and INI
      &kFileIoFamily,
      &kFolderFamily,
      &kListingFamily,
      &kPathFamily,
      &kFileHandleFamily,
      &kPackageFamily,
      &kTimerFamily,
      &kTimeFamily,
      &kProcessFamily,
      &kWindowLazyFamily,
      &kRegistryFamily,
      &kIniFamily,
      &kSharedMemoryFamily,
      &kDdeFamily,
      &kDllFamily,
      // HTTP and FTP; mail; TCP and LAN; archives
      &kHttpLazyFamily,
      &kFtpLazyFamily,
      &kMailLazyFamily,
      &kTcpLazyFamily,
      &kArchiveLazyFamily,
      // databases; spreadsheet and word processor
      &kDatabaseLazyFamily,
      &kSpreadsheetLazyFamily,
      &kWordProcessorLazyFamily,
      &kConstantsFamily,
  };
}

}  // namespace raku
