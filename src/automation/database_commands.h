// The database family: connecting to SQLite files and PostgreSQL servers,
// running statements, and reading the record set of the last query.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kDatabaseFamily;

}  // namespace raku
