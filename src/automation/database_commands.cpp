// The database commands. One connection and the record set of its last
// query live in the interpreter between statements. The connection string
// names the provider: "SQLite" (or "SQLite3") or "PostgreSQL"; every other
// provider fails with a text naming these two.
#include "automation/database_commands.h"

#include <memory>
#include <optional>

#include "automation/connection_string.h"
#include "automation/db_connection.h"
#include "base/encoding.h"
#include "base/numbers.h"
#include "core/args.h"
#include "core/errors.h"
#include "core/raku.h"

namespace raku {

[[noreturn]] void FailDb(const std::string& detail) { FailText(RawText(Msg::DbError) + detail); }

namespace {

struct DbState {
  std::unique_ptr<DbConnection> connection;
  // None before the first query; a closed one after a statement without rows.
  std::optional<TRecordSet> records;
};

DbState& State(TRakuBase& r) { return r.FamilyState<DbState>(); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

DbConnection& Connection(TRakuBase& r) {
  DbState& s = State(r);
  if (!s.connection) FailDb(RawText(Msg::DbNotConnected));
  return *s.connection;
}

// The record set of the last query, open.
TRecordSet& Records(TRakuBase& r) {
  DbState& s = State(r);
  if (!s.connection) FailDb(RawText(Msg::DbNotConnected));
  if (!s.records) FailDb(RawText(Msg::DbNoRecordSet));
  if (!s.records->IsOpen()) FailDb(RawText(Msg::DbRecordSetClosed));
  return *s.records;
}

TRecordSet& RecordsOnRow(TRakuBase& r) {
  TRecordSet& rs = Records(r);
  if (rs.Bof() || rs.Eof()) FailDb(RawText(Msg::DbNoCurrentRecord));
  return rs;
}

void Connect(TRakuBase& r, const std::string& text) {
  std::map<std::string, std::string> parts;
  if (!ParseConnectionString(text, parts)) FailDb(RawText(Msg::DbBadConnectionString));
  DbState& s = State(r);
  // A new connection replaces the old one, and its record set goes with it.
  s.records.reset();
  s.connection.reset();
  std::string provider = ConnectionValue(parts, {"provider"});
  if (EqualsNoCase(provider, "SQLite") || EqualsNoCase(provider, "SQLite3")) {
    s.connection = OpenSqlite(r, ConnectionValue(parts, {"data source"}));
  } else if (EqualsNoCase(provider, "PostgreSQL")) {
    s.connection = OpenPostgres(r, parts);
  } else {
    FailDb(Text(Msg::DbUnknownProvider, {provider}));
  }
}

std::string VariableValue(TRakuBase& r, const char* utf8Name) {
  THashNode* var = r.Words.FindAny(Sj(utf8Name), false);
  return var ? var->Value() : std::string();
}

// One part "Key=value;" of a connection string; a value that would not read
// back as itself (a ";", a quote, blanks at an end) is quoted.
std::string ConnectionPart(const char* key, const std::string& value) {
  bool quote = !value.empty() &&
               (value.find_first_of(";\"'") != std::string::npos || value.front() == ' ' || value.back() == ' ');
  if (!quote) return std::string(key) + "=" + value + ";";
  std::string out = std::string(key) + "=\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\";";
}

// DB接続: the connection string from the family's variables.
void CmdConnect(TRakuBase& r, Args&) {
  std::string text = ConnectionPart("Provider", VariableValue(r, "DBプロバイダ")) +
                     ConnectionPart("Data Source", VariableValue(r, "DBデータソース"));
  std::string user = VariableValue(r, "DBユーザーID");
  std::string password = VariableValue(r, "DBパスワード");
  if (!user.empty()) text += ConnectionPart("UID", user);
  if (!password.empty()) text += ConnectionPart("PWD", password);
  Connect(r, text);
}

void CmdConnectWith(TRakuBase& r, Args& a) { Connect(r, a.Text(0)); }

// DB切断: the record set is closed when there is an open one, then the
// connection.
void CmdDisconnect(TRakuBase& r, Args&) {
  DbState& s = State(r);
  if (!s.connection) FailDb(RawText(Msg::DbNotConnected));
  s.records.reset();
  s.connection.reset();
}

void Query(TRakuBase& r, const std::string& sql) {
  DbConnection& c = Connection(r);
  DbState& s = State(r);
  // A failed statement leaves no record set behind.
  s.records.reset();
  s.records = c.Execute(r, sql);
}

void CmdSql(TRakuBase& r, Args& a) { Query(r, a.Text(0)); }

// DB検索: table (の), fields (から), condition (で); "*" or nothing as the
// condition selects every row.
void CmdSearch(TRakuBase& r, Args& a) {
  std::string table = a.Text(0);
  std::string fields = a.Text(1);
  std::string condition = a.Text(2);
  std::string sql = "SELECT " + fields + " FROM " + table;
  if (!condition.empty() && condition != "*") sql += " WHERE " + condition;
  Query(r, sql + ";");
}

std::string RowLine(const std::vector<std::string>& row, bool csv) {
  std::string line;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) line += csv ? ',' : '\t';
    if (!csv) {
      line += row[i];
      continue;
    }
    line += '"';
    for (char c : row[i]) {
      if (c == '"') line += '"';  // never the trail byte of a Shift-JIS character
      line += c;
    }
    line += '"';
  }
  return line;
}

void AllRows(TRakuBase& r, bool csv) {
  TRecordSet& rs = Records(r);
  std::string out;
  if (!rs.Eof()) {
    rs.MoveFirst();
    bool first = true;
    while (!rs.Eof()) {
      if (!first) out += "\r\n";
      first = false;
      out += RowLine(rs.Current(), csv);
      rs.MoveNext();
    }
  }
  r.SetResult(std::move(out), "s");
}

void CmdAllCsv(TRakuBase& r, Args&) { AllRows(r, true); }
void CmdAllTsv(TRakuBase& r, Args&) { AllRows(r, false); }
void CmdRecordCsv(TRakuBase& r, Args&) { r.SetResult(RowLine(RecordsOnRow(r).Current(), true), "s"); }
void CmdRecordTsv(TRakuBase& r, Args&) { r.SetResult(RowLine(RecordsOnRow(r).Current(), false), "s"); }

void CmdField(TRakuBase& r, Args& a) {
  std::int64_t n = a.Int(0);
  TRecordSet& rs = RecordsOnRow(r);
  if (n < 0 || static_cast<std::uint64_t>(n) >= rs.FieldCount())
    FailDb(Text(Msg::DbFieldOutOfRange, {IntText(n), IntText(static_cast<std::int64_t>(rs.FieldCount()) - 1)}));
  r.SetResult(rs.Current()[static_cast<std::size_t>(n)], "s");
}

void Move(TRakuBase& r, bool (TRecordSet::*move)()) {
  TRecordSet& rs = Records(r);
  if (!(rs.*move)()) FailDb(RawText(rs.RowCount() == 0 ? Msg::DbNoRows : Msg::DbMovePastEnd));
}

void CmdFirst(TRakuBase& r, Args&) { Move(r, &TRecordSet::MoveFirst); }
void CmdLast(TRakuBase& r, Args&) { Move(r, &TRecordSet::MoveLast); }
void CmdNext(TRakuBase& r, Args&) { Move(r, &TRecordSet::MoveNext); }
void CmdPrevious(TRakuBase& r, Args&) { Move(r, &TRecordSet::MovePrevious); }
void CmdIsEof(TRakuBase& r, Args&) { r.SetResultInt(Records(r).Eof() ? 1 : 0); }
void CmdIsBof(TRakuBase& r, Args&) { r.SetResultInt(Records(r).Bof() ? 1 : 0); }
void CmdFieldCount(TRakuBase& r, Args&) { r.SetResultInt(static_cast<std::int64_t>(Records(r).FieldCount())); }

const CommandRow kCommands[] = {
#define RAKUPO_TABLE_FILE "automation/database_commands.inc"
#include "core/handler_rows.inc"
};

}  // namespace

const Family kDatabaseFamily = {"databases", kCommands, {}};

}  // namespace raku
