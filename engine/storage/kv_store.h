#pragma once
// The persistent key-value store: named 32-bit integers and strings in one SQLite database in
// write-ahead-log mode. Every completed write survives the process being killed right after
// it returns. A damaged database is set aside with an error line and the store starts empty;
// failed writes log an error and leave the last good value readable. One thread at a time.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace sr {

class KvStore {
 public:
  /// Opens (or creates) the store in this file; its folder is created if missing. Never null:
  /// a damaged, unreadable or foreign database is moved aside as "<name>.damaged-<UTC time>"
  /// (with its -wal and -shm files) and a fresh one is made; when even that fails, the store
  /// lives in memory for this run. Each case writes an error line.
  static std::unique_ptr<KvStore> Open(const std::filesystem::path& file);
  /// A store that lives in memory only, gone when destroyed (tests, or no usable disk).
  static std::unique_ptr<KvStore> OpenInMemory();

  ~KvStore();
  KvStore(const KvStore&) = delete;
  KvStore& operator=(const KvStore&) = delete;

  /// The integer stored under key; defaultValue when absent, when the key holds a string or
  /// when it cannot be read (error line). Keys are case-sensitive.
  int GetInt(std::string_view key, int defaultValue) const;
  /// Stores value under key, replacing any value of either type; durable once it returns. A
  /// failed write logs an error line and keeps the previous value.
  void SetInt(std::string_view key, int value);
  /// True when key holds a value of either type.
  bool HasKey(std::string_view key) const;
  /// Stores a string (any bytes) under key, with the same guarantees as SetInt.
  void SetString(std::string_view key, std::string_view value);
  /// The string stored under key; nullopt when absent or when the key holds an integer.
  std::optional<std::string> GetString(std::string_view key) const;
  /// Removes every key (tests and development tools; the game never deletes keys).
  void DeleteAll();

  /// The database file; empty for a store in memory.
  const std::filesystem::path& File() const { return file_; }
  /// True when values are kept in memory only and will be lost at exit.
  bool InMemory() const { return file_.empty(); }
  /// Caps the database at maxBytes, in whole pages and never below its current size, so that
  /// writes needing more room fail as on a full disk. For tests of the failure path.
  void LimitSize(std::int64_t maxBytes);

 private:
  KvStore(sqlite3* db, std::filesystem::path file);
  // Opens and checks the database (the file, or memory when empty); null with the reason and
  // whether the file itself is at fault (damaged rather than out of reach) on failure.
  static std::unique_ptr<KvStore> Connect(const std::filesystem::path& file, std::string* why,
                                          bool* damaged);
  bool Prepare();
  // Runs the bound upsert; logs and keeps the old value on failure.
  void Commit(std::string_view key);
  void LogFailure(std::string_view what, std::string_view key) const;

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace sr
