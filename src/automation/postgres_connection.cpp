// PostgreSQL servers through libpq. The client encoding is SJIS (the
// server's name for the code page that Windows calls 932), so statements go
// out and results come back as they are, and the server converts.
//
// Data Source: "host[:port]/dbname" (a host beginning with "/" is the folder
// of the server's socket; an IPv6 address stands in brackets) or a
// postgresql:// URI. UID and PWD give the user and password.
#include <libpq-fe.h>

#include <cctype>
#include <cstdlib>

#include "automation/connection_string.h"
#include "automation/db_connection.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "core/errors.h"
#include "core/raku.h"

namespace raku {

namespace {

// The type ids of float4 and float8 (pg_type.h): written as the language
// writes numbers.
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;

// libpq's messages end in a line break, and some continue on a second,
// indented line: one line here.
std::string CleanMessage(const char* message) {
  std::string m;
  for (const char* p = message ? message : ""; *p; ++p) {
    if (*p == '\n' || *p == '\r' || *p == '\t') {
      if (!m.empty() && m.back() != ' ') m += ' ';
    } else {
      m += *p;
    }
  }
  while (!m.empty() && m.back() == ' ') m.pop_back();
  return m;
}

struct DataSource {
  std::string host, port, dbname;
};

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

DataSource SplitDataSource(const std::string& text) {
  DataSource d;
  std::string hostPort = text;
  std::size_t slash = text.rfind('/');
  if (slash != std::string::npos) {
    hostPort = text.substr(0, slash);
    d.dbname = text.substr(slash + 1);
  }
  if (!hostPort.empty() && hostPort.front() == '[') {
    std::size_t close = hostPort.find(']');
    if (close != std::string::npos) {
      d.host = hostPort.substr(1, close - 1);
      if (close + 1 < hostPort.size() && hostPort[close + 1] == ':') d.port = hostPort.substr(close + 2);
      return d;
    }
  }
  std::size_t colon = hostPort.rfind(':');
  if (colon != std::string::npos && AllDigits(std::string_view(hostPort).substr(colon + 1))) {
    d.port = hostPort.substr(colon + 1);
    hostPort.resize(colon);
  }
  d.host = hostPort;
  return d;
}

class PostgresConnection : public DbConnection {
 public:
  explicit PostgresConnection(PGconn* conn) : conn_(conn) {}
  ~PostgresConnection() override { PQfinish(conn_); }

  TRecordSet Execute(TRakuBase& r, const std::string& sql) override {
    PGresult* res = PQexec(conn_, sql.c_str());
    if (!res) FailDb(CleanMessage(PQerrorMessage(conn_)));
    ExecStatusType status = PQresultStatus(res);
    if (status == PGRES_COMMAND_OK || status == PGRES_EMPTY_QUERY) {
      PQclear(res);
      return TRecordSet();
    }
    if (status != PGRES_TUPLES_OK) {
      // The primary message alone: the full one adds the statement again
      // with a caret under the fault, which means nothing on one line.
      const char* primary = PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY);
      std::string message = CleanMessage(primary ? primary : PQresultErrorMessage(res));
      if (message.empty()) message = PQresStatus(status);
      PQclear(res);
      FailDb(message);
    }
    int columns = PQnfields(res);
    int count = PQntuples(res);
    std::vector<std::string> names;
    for (int c = 0; c < columns; ++c) names.push_back(PQfname(res, c));
    std::vector<std::vector<std::string>> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      std::vector<std::string> row;
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(res, i, c)) {
          row.emplace_back();
          continue;
        }
        std::string value(PQgetvalue(res, i, c), static_cast<std::size_t>(PQgetlength(res, i, c)));
        Oid type = PQftype(res, c);
        if ((type == kFloat4Oid || type == kFloat8Oid) && !value.empty() &&
            (std::isdigit(static_cast<unsigned char>(value.back())) != 0))
          value = NumberText(std::strtold(value.c_str(), nullptr));
        row.push_back(std::move(value));
      }
      rows.push_back(std::move(row));
    }
    PQclear(res);
    return TRecordSet(std::move(names), std::move(rows));
  }

 private:
  PGconn* conn_;
};

}  // namespace

std::unique_ptr<DbConnection> OpenPostgres(TRakuBase& r, const std::map<std::string, std::string>& parts) {
  std::string source = ConnectionValue(parts, {"data source", "server"});
  std::string user = ConnectionValue(parts, {"uid", "user id", "user"});
  std::string password = ConnectionValue(parts, {"pwd", "password"});
  if (source.empty()) FailDb(RawText(Msg::DbNoDataSource));
  std::vector<std::string> keys, values;
  bool uri = source.starts_with("postgresql://") || source.starts_with("postgres://");
  if (uri) {
    // libpq reads a URI given as the database name.
    keys.push_back("dbname");
    values.push_back(SjisToUtf8(source));
  } else {
    DataSource d = SplitDataSource(source);
    if (!d.host.empty()) keys.push_back("host"), values.push_back(SjisToUtf8(d.host));
    if (!d.port.empty()) keys.push_back("port"), values.push_back(d.port);
    if (!d.dbname.empty()) keys.push_back("dbname"), values.push_back(SjisToUtf8(d.dbname));
  }
  // User names and passwords go out in UTF-8, as the server's own tools send them.
  if (!user.empty()) keys.push_back("user"), values.push_back(SjisToUtf8(user));
  if (!password.empty()) keys.push_back("password"), values.push_back(SjisToUtf8(password));
  keys.push_back("client_encoding");
  values.push_back("SJIS");
  // A server that does not answer is given up after this many seconds.
  keys.push_back("connect_timeout");
  values.push_back("10");
  std::vector<const char*> k, v;
  for (std::size_t i = 0; i < keys.size(); ++i) k.push_back(keys[i].c_str()), v.push_back(values[i].c_str());
  k.push_back(nullptr);
  v.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(k.data(), v.data(), uri ? 1 : 0);
  if (!conn) FailDb(Text(Msg::DbOpenFailed, {source, "out of memory"}));
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string message = Utf8ToSjis(CleanMessage(PQerrorMessage(conn)));
    PQfinish(conn);
    FailDb(Text(Msg::DbOpenFailed, {source, message}));
  }
  // The server's notices ("table does not exist, skipping") are no
  // concern of the script's output.
  PQsetNoticeProcessor(
      conn, [](void*, const char*) {}, nullptr);
  return std::make_unique<PostgresConnection>(conn);
}

}  // namespace raku
