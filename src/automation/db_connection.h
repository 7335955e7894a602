// A connection to one database: SQLite (sqlite_connection.cpp) or a
// PostgreSQL server (postgres_connection.cpp). Statements and results are
// Shift-JIS on this side; each connection converts at its own edge.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "automation/record_set.h"

namespace raku {

class TRakuBase;

class DbConnection {
 public:
  virtual ~DbConnection() = default;
  // Runs the statement(s) of `sql`. The result of the last one: its rows,
  // or a closed record set when it gives none. A failure throws EPlain with
  // the database's message after the family's prefix.
  virtual TRecordSet Execute(TRakuBase& r, const std::string& sql) = 0;
};

// Opens the database that the parsed connection string names; a provider
// that is none of ours, or a failure to connect, throws EPlain.
std::unique_ptr<DbConnection> OpenDatabase(TRakuBase& r, const std::map<std::string, std::string>& parts);

// Raises the family's error: "ADOデータベースのエラー。" and `detail`.
[[noreturn]] void FailDb(const std::string& detail);

std::unique_ptr<DbConnection> OpenSqlite(TRakuBase& r, const std::string& dataSource);
std::unique_ptr<DbConnection> OpenPostgres(TRakuBase& r, const std::map<std::string, std::string>& parts);

}  // namespace raku
