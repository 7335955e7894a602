// The automation module: databases (SQLite, PostgreSQL) and spreadsheet files.
#include "automation/database_commands.h"
#include "automation/spreadsheet_commands.h"

RAKUPO_MODULE_FAMILIES(automation, &raku::kDatabaseFamily, &raku::kSpreadsheetFamily, &raku::kWordProcessorFamily)
