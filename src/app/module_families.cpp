/*
 * For each family whose handlers live in a module, builds its command and variable arrays by
 * including the same table file twice under different macro definitions, so both arrays of a
 * family always come from one source. The exported Family constants then pair a name, the two
 * arrays and a fourth string that matches the folder of the table file.
 */
#include "app/module_families.h"

namespace raku {
namespace {

// First pass: each command entry becomes a named row and each variable entry expands to nothing,
// so these arrays hold only the command rows of their table files.
#define RAKUPO_COMMAND RAKUPO_NAMED_ROW
#define RAKUPO_VARIABLE(...)

const CommandRow kHttpCommands[] = {
#include "net/http_commands.inc"
};
const CommandRow kFtpCommands[] = {
#include "net/ftp_commands.inc"
};
const CommandRow kMailCommands[] = {
#include "net/mail_commands.inc"
};
const CommandRow kTcpCommands[] = {
#include "net/tcp_commands.inc"
};
const CommandRow kArchiveCommands[] = {
#include "archive/archive_commands.inc"
};
const CommandRow kDatabaseCommands[] = {
#include "automation/database_commands.inc"
};
const CommandRow kSpreadsheetCommands[] = {
#include "automation/spreadsheet_commands.inc"
};
const CommandRow kWordProcessorCommands[] = {
#include "automation/word_commands.inc"
};
const CommandRow kWindowCommands[] = {
#include "desktop/window_commands.inc"
};
const CommandRow kMediaCommands[] = {
#include "media/media_commands.inc"
};

#undef RAKUPO_COMMAND
#undef RAKUPO_VARIABLE
// Second pass over the same files: command entries vanish and each variable entry becomes one
// brace initializer of a VariableRow.
#define RAKUPO_COMMAND(...)
#define RAKUPO_VARIABLE(...) {__VA_ARGS__},

const VariableRow kHttpVariables[] = {
#include "net/http_commands.inc"
};
const VariableRow kFtpVariables[] = {
#include "net/ftp_commands.inc"
};
const VariableRow kMailVariables[] = {
#include "net/mail_commands.inc"
};
const VariableRow kTcpVariables[] = {
#include "net/tcp_commands.inc"
};
const VariableRow kArchiveVariables[] = {
#include "archive/archive_commands.inc"
};
const VariableRow kDatabaseVariables[] = {
#include "automation/database_commands.inc"
};
const VariableRow kMediaVariables[] = {
#include "media/media_commands.inc"
};

#undef RAKUPO_COMMAND
#undef RAKUPO_VARIABLE

}  // namespace

const Family kHttpLazyFamily = {"http", kHttpCommands, kHttpVariables, "net"};
const Family kFtpLazyFamily = {"ftp", kFtpCommands, kFtpVariables, "net"};
const Family kMailLazyFamily = {"mail", kMailCommands, kMailVariables, "net"};
const Family kTcpLazyFamily = {"tcp", kTcpCommands, kTcpVariables, "net"};
const Family kArchiveLazyFamily = {"archives", kArchiveCommands, kArchiveVariables, "archive"};
const Family kDatabaseLazyFamily = {"databases", kDatabaseCommands, kDatabaseVariables, "automation"};
// Spreadsheet, word processor and window pass {} for variables, since no variable array is built
// from their tables.
const Family kSpreadsheetLazyFamily = {"spreadsheet", kSpreadsheetCommands, {}, "automation"};
const Family kWordProcessorLazyFamily = {"word processor", kWordProcessorCommands, {}, "automation"};
const Family kWindowLazyFamily = {"window", kWindowCommands, {}, "desktop"};
const Family kMediaLazyFamily = {"media", kMediaCommands, kMediaVariables, "media"};

}  // namespace raku
