// SQLite databases: a file (named from the working folder) or ":memory:".
// Text is stored as UTF-8, so other programs read the same database; it is
// converted at this edge, and a character that Shift-JIS cannot hold comes
// back as "?" with one warning per statement run.
#include <sqlite3.h>

#include "automation/db_connection.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "core/errors.h"
#include "core/raku.h"
#include "os/ospath.h"

namespace raku {

namespace {

// Another process holding the file waits this long before "busy".
constexpr int kBusyTimeoutMs = 5000;

std::string SqliteMessage(sqlite3* db) { return Utf8ToSjis(sqlite3_errmsg(db)); }

class SqliteConnection : public DbConnection {
 public:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  ~SqliteConnection() override { sqlite3_close_v2(db_); }

  TRecordSet Execute(TRakuBase& r, const std::string& sql) override {
    std::size_t bad = std::string::npos;
    std::string utf8 = SjisToUtf8(sql, bad);
    if (bad != std::string::npos) FailDb(RawText(Msg::DbSqlNotShiftJis));
    bool lost = false;
    TRecordSet result;
    const char* tail = utf8.c_str();
    const char* end = tail + utf8.size();
    while (tail < end) {
      sqlite3_stmt* stmt = nullptr;
      const char* next = nullptr;
      if (sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &stmt, &next) != SQLITE_OK)
        FailDb(SqliteMessage(db_));
      tail = next;
      if (!stmt) continue;  // only blanks or a comment
      result = Run(stmt, lost);
    }
    if (lost) r.Caution(RawText(Msg::DbCharsLost));
    return result;
  }

 private:
  TRecordSet Run(sqlite3_stmt* stmt, bool& lost) {
    int columns = sqlite3_column_count(stmt);
    std::vector<std::string> names;
    for (int c = 0; c < columns; ++c) names.push_back(Utf8ToSjis(sqlite3_column_name(stmt, c)));
    std::vector<std::vector<std::string>> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      std::vector<std::string> row;
      row.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) row.push_back(Field(stmt, c, lost));
      rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
      std::string message = SqliteMessage(db_);
      sqlite3_finalize(stmt);
      FailDb(message);
    }
    sqlite3_finalize(stmt);
    if (columns == 0) return TRecordSet();
    return TRecordSet(std::move(names), std::move(rows));
  }

  static std::string Field(sqlite3_stmt* stmt, int c, bool& lost) {
    switch (sqlite3_column_type(stmt, c)) {
      case SQLITE_INTEGER:
        return IntText(sqlite3_column_int64(stmt, c));
      case SQLITE_FLOAT:
        return NumberText(sqlite3_column_double(stmt, c));
      case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(stmt, c);
        int n = sqlite3_column_bytes(stmt, c);
        return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
      }
      case SQLITE_TEXT: {
        const unsigned char* p = sqlite3_column_text(stmt, c);
        int n = sqlite3_column_bytes(stmt, c);
        std::size_t bad = std::string::npos;
        std::string text =
            Utf8ToSjis(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)), bad);
        if (bad != std::string::npos) lost = true;
        return text;
      }
      default:  // NULL
        return "";
    }
  }

  sqlite3* db_;
};

}  // namespace

std::unique_ptr<DbConnection> OpenSqlite(TRakuBase& r, const std::string& dataSource) {
  if (dataSource.empty()) FailDb(RawText(Msg::DbNoDataSource));
  std::string osPath;
  if (dataSource == ":memory:") {
    osPath = dataSource;
  } else {
    // A name that could be read as a URI or the memory database is made a
    // plain path.
    osPath = ToOsPath(dataSource);
    if (osPath.front() != '/') osPath = "./" + osPath;
    if (!FileExists(dataSource) && r.CheckWriteAccess(dataSource, Text(Msg::AskWrite, {dataSource})))
      FailDb(Text(Msg::DbCreateRefused, {dataSource}));
  }
  // At the security level where every write is refused, a database file is
  // only read: a statement that would change it fails.
  int flags = r.EffectiveSecurityLevel() == 2 && dataSource != ":memory:" ? SQLITE_OPEN_READONLY
                                                                          : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(osPath.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db ? SqliteMessage(db) : std::string(sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    FailDb(Text(Msg::DbOpenFailed, {dataSource, message}));
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // SQLite reads a file only when it needs to: a file that is no database
  // is found out now, not at the first query.
  if (sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string message = SqliteMessage(db);
    sqlite3_close_v2(db);
    FailDb(Text(Msg::DbOpenFailed, {dataSource, message}));
  }
  return std::make_unique<SqliteConnection>(db);
}

}  // namespace raku
