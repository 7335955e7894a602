#include "app/manifest.h"

#include "core/core_family.h"
#include "gui/display.h"

namespace raku {

// The order is visible to scripts (it decides the order of words within a
// dictionary bucket), so it is fixed here: the core first, the constants last.
std::vector<const Family*> Manifest() {
  return {
      &kCoreFamily,
      &kControlFamily,
      &kFunctionFamily,
      &kErrorFamily,
      &kDisplayFamily,
      &kConstantsFamily,
  };
}

}  // namespace raku
