// The families of the language core, for the application's manifest.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kCoreFamily;       // language commands and engine variables
extern const Family kControlFamily;    // conditions and loops
extern const Family kFunctionFamily;   // user functions and local scopes
extern const Family kErrorFamily;      // error policy and debugging aids
extern const Family kConstantsFamily;  // constants and system variables, registered last

}  // namespace raku
