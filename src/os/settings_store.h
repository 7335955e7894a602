// The per-user settings store that stands in for the registry: one SQLite
// database with a tree of keys under each root number, and typed values
// (text, binary, 32-bit integer) in the keys. Names arrive as Shift-JIS and
// are kept as UTF-8, compared without case for ASCII letters only. Every
// operation is one transaction, and a store busy with another process is
// waited for a while, so interpreters may share it.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace raku {

// A failure of the store itself (cannot open, not a database, disk full):
// the text (Shift-JIS) names the file and says why.
class SettingsStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SettingsStore {
 public:
  // The kinds of value, numbered as the platform numbers them.
  enum class Kind : int { Text = 1, Binary = 3, Dword = 4 };
  struct Value {
    Kind kind;
    std::string data;  // the bytes; a DWORD as its decimal text
  };
  // A key path: its names, outermost first (empty: the root itself).
  using KeyPath = std::vector<std::string>;

  SettingsStore() = default;
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Where the user's store lives: $XDG_CONFIG_HOME/rakupo/registry.sqlite3
  // (~/.config when unset). A UTF-8 path.
  static std::string DefaultPath();
  // Splits a key path written by a script at its single-byte backslashes
  // (never at a trail byte); empty names are dropped.
  static KeyPath SplitKeyPath(const std::string& sjisPath);

  // Opens (creating it and its folder when missing) the store at osPath.
  // Throws SettingsStoreError; an existing file is never replaced.
  void Open(const std::string& osPath);
  bool IsOpen() const { return db_ != nullptr; }

  bool KeyExists(int root, const KeyPath& key);
  // Creates the key and every key above it that is missing.
  void CreateKey(int root, const KeyPath& key);
  std::optional<Value> ReadValue(int root, const KeyPath& key, const std::string& name);
  // Writes a value, creating the key when missing.
  void WriteValue(int root, const KeyPath& key, const std::string& name, const Value& value);
  // False when there was no such value.
  bool DeleteValue(int root, const KeyPath& key, const std::string& name);
  // Deletes the key with all below it; false when it did not exist. The root
  // itself cannot be deleted.
  bool DeleteKey(int root, const KeyPath& key);
  // The names of the key's subkeys, sorted without ASCII case.
  std::vector<std::string> SubKeys(int root, const KeyPath& key);

 private:
  class Transaction;
  [[noreturn]] void Raise(const char* what);
  // The key's id, or 0 when missing (created when `create`).
  std::int64_t FindKey(int root, const KeyPath& key, bool create);
  sqlite3* db_ = nullptr;
  std::string path_;
};

}  // namespace raku
