// The spreadsheet family, working on workbook files (.xlsx, and .csv to
// read) without a spreadsheet program, and the word-processor family, which
// has nothing to drive here.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kSpreadsheetFamily;
extern const Family kWordProcessorFamily;

}  // namespace raku
