// The families whose handlers live in modules (core/modules.h), as the
// executable knows them: their commands and variables, read from the same
// table files as the modules' own copies, with the handlers left to load.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kHttpLazyFamily;
extern const Family kFtpLazyFamily;
extern const Family kMailLazyFamily;
extern const Family kTcpLazyFamily;
extern const Family kArchiveLazyFamily;
extern const Family kDatabaseLazyFamily;
extern const Family kSpreadsheetLazyFamily;
extern const Family kWordProcessorLazyFamily;
extern const Family kWindowLazyFamily;
extern const Family kMediaLazyFamily;

}  // namespace raku
