#pragma once
// The persistent key-value store: named 32-bit integers and strings in one SQLite database in
// write-ahead-log mode. Every completed write survives the process being killed right after
// it returns. A damaged database is set aside with an error line and the store starts empty;
// failed writes log an error and leave the last good value readable. Writes that belong
// together go in one Atomically() call; counters change with AddInt, one statement each, so
// another process on the same file never loses an update. One thread at a time.

#include <cstdint>
#include <filesystem>
#include <functional>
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
  /// a database SQLite finds damaged (or foreign) is moved aside as "<name>.damaged-<UTC time>"
  /// (with its -wal and -shm files) and a fresh one is made. A file out of reach (read-only,
  /// its log unusable, the folder not writable) is left alone and the store plays on a copy of
  /// it in memory, or empty when even reading fails; nothing is saved then (SaveProblem says
  /// why). Each case writes an error line.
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

  /// Adds delta to the integer under key in one statement (absent, or a string, counts as 0)
  /// and returns the new value. The sum saturates: it stops at maxValue going up and at
  /// minValue going down, and a value already past the bound it moves toward stays as it is.
  /// nullopt (error line, old value kept) when the write failed. Needs minValue <= maxValue.
  std::optional<int> AddInt(std::string_view key, int delta, int minValue, int maxValue);
  /// Subtracts amount (>= 0) from the integer under key in one statement, only when it holds
  /// at least that much. True when it did; false with nothing changed when it holds less (or
  /// no integer), or when the write failed (error line).
  bool TakeInt(std::string_view key, int amount);
  /// Runs `writes` (calls on this store) as one transaction: all of its writes land or none
  /// does, also across a kill, and no other process writes in between, so what `writes` reads
  /// is still true when its writes land. A call inside another joins the outer transaction.
  /// False when a write in it or the commit failed (error line; nothing of it is kept), or
  /// the transaction could not begin (then `writes` does not run).
  bool Atomically(const std::function<void()>& writes);
  /// Removes every key (tests and development tools; the game never deletes keys).
  void DeleteAll();

  /// Why progress is not being kept: the reason of the first failed write of this run, or of
  /// the file that a store in memory stands in for; empty while every write reaches the file.
  const std::string& SaveProblem() const { return saveProblem_; }
  /// SaveProblem() the first time it is asked for once there is one, then empty: the player
  /// is told once per run.
  std::string TakeSaveProblem();

  /// The database file; empty for a store in memory.
  const std::filesystem::path& File() const { return file_; }
  /// True when values are kept in memory only and will be lost at exit.
  bool InMemory() const { return file_.empty(); }
  /// Caps the database at maxBytes, in whole pages and never below its current size, so that
  /// writes needing more room fail as on a full disk. For tests of the failure path.
  void LimitSize(std::int64_t maxBytes);
  /// Called before every statement that would change the file (a write, an add, a take, the
  /// commit of Atomically): tests stop the process there to check what a kill at each write
  /// point leaves behind. Empty: none.
  void SetWriteHook(std::function<void()> hook) { writeHook_ = std::move(hook); }

 private:
  KvStore(sqlite3* db, std::filesystem::path file);
  // Opens and checks the database (the file, or memory when empty); null with the reason and
  // whether the file itself is at fault (damaged rather than out of reach) on failure.
  static std::unique_ptr<KvStore> Connect(const std::filesystem::path& file, std::string* why,
                                          bool* damaged);
  bool Prepare();
  // Replaces this (memory) store's content with the store in `file`, read-only; false with
  // the reason when it cannot be read, leaving this store empty.
  bool CopyFrom(const std::filesystem::path& file, std::string* error);
  // Keeps the reason of the first failure that stops progress being saved.
  void NoteProblem();
  // Runs a bound write statement to its end; false (logged, see Failed) when it failed.
  bool Commit(sqlite3_stmt* stmt, std::string_view key);
  // False when the statement is missing (error line) or an earlier write of the open
  // transaction failed (then this one must not run).
  bool WriteAllowed(sqlite3_stmt* stmt, std::string_view key);
  // Logs a failed write, resets the statement and marks the open transaction failed, or
  // ends a transaction an I/O error left open.
  void Failed(sqlite3_stmt* stmt, std::string_view key);
  void LogFailure(std::string_view what, std::string_view key) const;

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* add_ = nullptr;
  sqlite3_stmt* take_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  // Depth of nested Atomically() calls, and whether a write inside the open one failed.
  int batchDepth_ = 0;
  bool batchFailed_ = false;
  std::function<void()> writeHook_;
  std::string saveProblem_;
  bool problemTold_ = false;
};

}  // namespace sr
