/*
 * Keeps the per-user key tree and its typed values in one SQLite file. Open sets up the
 * connection, the file's folder and the schema that every other call uses. Each public operation
 * runs inside a Transaction and resolves its key path through FindKey, which walks from the root
 * row one name at a time and, when asked, inserts the rows that are missing. Names are stored as
 * UTF-8 converted from Shift-JIS, and SubKeys converts them back. Any SQLite failure ends in
 * Raise, which throws SettingsStoreError carrying the file's path and SQLite's message; the
 * pending transaction is then rolled back.
 */
#include "os/settings_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>

#include "base/encoding.h"
#include "base/sjis.h"
#include "os/file_ops.h"

namespace raku {

namespace {

// How long a command waits for another process that holds the store.
constexpr int kBusyTimeoutMs = 10000;

// Each root is a key row without a parent; every other key names its parent
// and goes with it. Values belong to their key.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY,"
    " root INTEGER NOT NULL,"
    " parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,"
    " name TEXT NOT NULL COLLATE NOCASE);"
    "CREATE UNIQUE INDEX IF NOT EXISTS keys_child ON keys(parent, name);"
    "CREATE UNIQUE INDEX IF NOT EXISTS keys_root ON keys(root) WHERE parent IS NULL;"
    "CREATE TABLE IF NOT EXISTS entries("
    " key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
    " name TEXT NOT NULL COLLATE NOCASE,"
    " kind INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " PRIMARY KEY(key, name)) WITHOUT ROWID;";

// Owns one prepared statement for the scope it is declared in and finalizes it on exit, including
// when Raise throws part way through. A statement that fails to prepare leaves stmt_ null, and
// callers check Ok before binding anything.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return stmt_ != nullptr; }
  void Bind(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string, such as the result of
  // Utf8Name, may be passed.
  void BindText(int i, const std::string& s) {
    sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  void BindBlob(int i, const std::string& s) {
    sqlite3_bind_blob(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return sqlite3_step(stmt_); }
  std::int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
  // SQLite returns a null pointer for a zero-length blob, so an empty stored value comes back as
  // an empty string.
  std::string Bytes(int col) {
    const void* p = sqlite3_column_blob(stmt_, col);
    int n = sqlite3_column_bytes(stmt_, col);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

std::string Utf8Name(const std::string& sjis) { return SjisToUtf8(sjis); }

}  // namespace

// BEGIN IMMEDIATE takes the write lock at once (waiting for it under the
// busy timeout), so two writers never fail halfway; a transaction not
// committed is rolled back.
class SettingsStore::Transaction {
 public:
  // A failed BEGIN throws from the constructor, so the destructor never runs and no ROLLBACK is
  // sent for a transaction that never began.
  explicit Transaction(SettingsStore& s) : s_(s) {
    if (sqlite3_exec(s_.db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) s_.Raise("BEGIN");
  }
  ~Transaction() {
    if (!done_) sqlite3_exec(s_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  // done_ is set only after COMMIT succeeds; when COMMIT fails, Raise throws first and the
  // destructor sends ROLLBACK.
  void Commit() {
    if (sqlite3_exec(s_.db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) s_.Raise("COMMIT");
    done_ = true;
  }

 private:
  SettingsStore& s_;
  bool done_ = false;
};

SettingsStore::~SettingsStore() { sqlite3_close(db_); }

// XDG_CONFIG_HOME counts only when it is an absolute path. When it is "cfg" or unset, the store
// goes under $HOME/.config, and when HOME is also unset the result is
// "/.config/rakupo/registry.sqlite3".
std::string SettingsStore::DefaultPath() {
  std::string base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.config";
  }
  return base + "/rakupo/registry.sqlite3";
}

SettingsStore::KeyPath SettingsStore::SplitKeyPath(const std::string& sjisPath) {
  KeyPath names;
  std::string current;
  for (std::size_t i = 0; i < sjisPath.size();) {
    std::size_t len = CharLen(sjisPath, i);
    if (len == 1 && sjisPath[i] == '\\') {
      if (!current.empty()) names.push_back(std::move(current));
      current.clear();
    } else {
      current.append(sjisPath, i, len);
    }
    i += len;
  }
  if (!current.empty()) names.push_back(std::move(current));
  return names;
}

void SettingsStore::Raise(const char* what) {
  std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
  throw SettingsStoreError(Utf8ToSjis(path_ + ": " + why));
}

void SettingsStore::Open(const std::string& osPath) {
  path_ = osPath;
  // For "/home/u/.config/rakupo/registry.sqlite3" the folder is "/home/u/.config/rakupo"; a file
  // directly under "/" gives an empty folder, and no folder is made.
  std::string folder = osPath.substr(0, osPath.rfind('/'));
  if (!folder.empty()) {
    MakeFolders(folder);
  }
  // Never O_TRUNC, never a replacement: a file that is not a database is
  // reported and left alone.
  int rc = sqlite3_open_v2(osPath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_open_v2 can return a connection even when it fails. Its message is then more
    // specific than the generic text for rc, and that connection must still be closed.
    std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw SettingsStoreError(Utf8ToSjis(osPath + ": " + why));
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // A newly created file gets its mode from the process umask, so the mode is narrowed to owner
  // read and write.
  chmod(osPath.c_str(), 0600);
  if (sqlite3_exec(db_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string why = sqlite3_errmsg(db_);
    sqlite3_close(db_);
    db_ = nullptr;
    throw SettingsStoreError(Utf8ToSjis(osPath + ": " + why));
  }
}

// Walks from the root's row (parent NULL, empty name) one name at a time, each lookup matching the
// name without ASCII case through the column's NOCASE collation. Example: root 1 and path {"A",
// "b"} where only "a" exists: the root id is found, "A" matches "a", and "b" is missing, so 0 is
// returned, or with create a row for "b" is inserted under "a" and its id returned. An empty path
// returns the root's id.
std::int64_t SettingsStore::FindKey(int root, const KeyPath& key, bool create) {
  std::int64_t id = 0;
  {
    Statement q(db_, "SELECT id FROM keys WHERE root=? AND parent IS NULL");
    if (!q.Ok()) Raise("SELECT");
    q.Bind(1, root);
    int rc = q.Step();
    if (rc == SQLITE_ROW)
      id = q.Int(0);
    else if (rc != SQLITE_DONE)
      Raise("SELECT");
  }
  // The root row is created the first time anything is written under that root number; the partial
  // unique index keys_root allows only one such row per root.
  if (id == 0) {
    if (!create) return 0;
    Statement ins(db_, "INSERT INTO keys(root, parent, name) VALUES(?, NULL, '')");
    if (!ins.Ok()) Raise("INSERT");
    ins.Bind(1, root);
    if (ins.Step() != SQLITE_DONE) Raise("INSERT");
    id = sqlite3_last_insert_rowid(db_);
  }
  for (const std::string& name : key) {
    std::string utf8 = Utf8Name(name);
    Statement q(db_, "SELECT id FROM keys WHERE parent=? AND name=?");
    if (!q.Ok()) Raise("SELECT");
    q.Bind(1, id);
    q.BindText(2, utf8);
    int rc = q.Step();
    if (rc == SQLITE_ROW) {
      id = q.Int(0);
      continue;
    }
    if (rc != SQLITE_DONE) Raise("SELECT");
    if (!create) return 0;
    Statement ins(db_, "INSERT INTO keys(root, parent, name) VALUES(?, ?, ?)");
    if (!ins.Ok()) Raise("INSERT");
    ins.Bind(1, root);
    ins.Bind(2, id);
    ins.BindText(3, utf8);
    if (ins.Step() != SQLITE_DONE) Raise("INSERT");
    id = sqlite3_last_insert_rowid(db_);
  }
  return id;
}

bool SettingsStore::KeyExists(int root, const KeyPath& key) {
  Transaction t(*this);
  bool found = FindKey(root, key, false) != 0;
  t.Commit();
  return found;
}

void SettingsStore::CreateKey(int root, const KeyPath& key) {
  Transaction t(*this);
  FindKey(root, key, true);
  t.Commit();
}

// Returns nullopt both when the key is missing and when the key lacks the value, so the caller
// cannot tell the two apart.
std::optional<SettingsStore::Value> SettingsStore::ReadValue(int root, const KeyPath& key, const std::string& name) {
  Transaction t(*this);
  std::optional<Value> result;
  if (std::int64_t id = FindKey(root, key, false)) {
    Statement q(db_, "SELECT kind, data FROM entries WHERE key=? AND name=?");
    if (!q.Ok()) Raise("SELECT");
    q.Bind(1, id);
    q.BindText(2, Utf8Name(name));
    int rc = q.Step();
    if (rc == SQLITE_ROW)
      result = Value{static_cast<Kind>(q.Int(0)), q.Bytes(1)};
    else if (rc != SQLITE_DONE)
      Raise("SELECT");
  }
  t.Commit();
  return result;
}

// INSERT OR REPLACE on the primary key (key, name) also replaces a value whose name differs only
// in ASCII case, and the new spelling, kind and data are stored.
void SettingsStore::WriteValue(int root, const KeyPath& key, const std::string& name, const Value& value) {
  Transaction t(*this);
  std::int64_t id = FindKey(root, key, true);
  Statement q(db_, "INSERT OR REPLACE INTO entries(key, name, kind, data) VALUES(?, ?, ?, ?)");
  if (!q.Ok()) Raise("INSERT");
  q.Bind(1, id);
  q.BindText(2, Utf8Name(name));
  q.Bind(3, static_cast<int>(value.kind));
  q.BindBlob(4, value.data);
  if (q.Step() != SQLITE_DONE) Raise("INSERT");
  t.Commit();
}

bool SettingsStore::DeleteValue(int root, const KeyPath& key, const std::string& name) {
  Transaction t(*this);
  bool deleted = false;
  if (std::int64_t id = FindKey(root, key, false)) {
    Statement q(db_, "DELETE FROM entries WHERE key=? AND name=?");
    if (!q.Ok()) Raise("DELETE");
    q.Bind(1, id);
    q.BindText(2, Utf8Name(name));
    if (q.Step() != SQLITE_DONE) Raise("DELETE");
    // sqlite3_changes counts the rows this DELETE removed, so a name that is not there gives
    // false.
    deleted = sqlite3_changes(db_) > 0;
  }
  t.Commit();
  return deleted;
}

bool SettingsStore::DeleteKey(int root, const KeyPath& key) {
  // An empty path names the root itself, which is always kept.
  if (key.empty()) return false;
  Transaction t(*this);
  bool deleted = false;
  if (std::int64_t id = FindKey(root, key, false)) {
    // The keys below go with it (ON DELETE CASCADE), and their values too.
    Statement q(db_, "DELETE FROM keys WHERE id=?");
    if (!q.Ok()) Raise("DELETE");
    q.Bind(1, id);
    if (q.Step() != SQLITE_DONE) Raise("DELETE");
    deleted = true;
  }
  t.Commit();
  return deleted;
}

std::vector<std::string> SettingsStore::SubKeys(int root, const KeyPath& key) {
  Transaction t(*this);
  std::vector<std::string> names;
  if (std::int64_t id = FindKey(root, key, false)) {
    // ORDER BY uses the column's NOCASE collation, so "b" sorts after "A".
    Statement q(db_, "SELECT name FROM keys WHERE parent=? ORDER BY name");
    if (!q.Ok()) Raise("SELECT");
    q.Bind(1, id);
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) names.push_back(Utf8ToSjis(q.Bytes(0)));
    if (rc != SQLITE_DONE) Raise("SELECT");
  }
  t.Commit();
  return names;
}

}  // namespace raku
