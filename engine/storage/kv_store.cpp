#include "engine/storage/kv_store.h"

#include "engine/storage/persist.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>
#include <ctime>
#include <system_error>

#include "engine/core/log.h"

namespace sr {
namespace {

// How long a write waits for another process holding the database (a second instance of the
// game, a developer tool) before it fails, in milliseconds.
constexpr int kBusyTimeoutMs = 2000;

// Resets a statement when a call leaves, so it never keeps a read transaction open.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~ResetOnExit() { sqlite3_reset(stmt_); }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

// The bytes stay owned by the caller: every statement is reset before the call returns.
// An empty view may carry a null pointer, which SQLite would store as NULL, not "".
bool BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(),
                             SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

std::string Printable(std::string_view key) {
  std::string out(key);
  std::replace_if(
      out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
  return out;
}

// Collects the first column of the first row of a pragma's answer.
int FirstValue(void* out, int columns, char** values, char**) {
  auto* text = static_cast<std::string*>(out);
  if (text->empty() && columns > 0 && values[0]) *text = values[0];
  return 0;
}

int Exec(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
  return sqlite3_exec(db, sql, firstValue ? FirstValue : nullptr, firstValue, nullptr);
}

// Errors by which SQLite says the file's content is not a usable database of ours. Anything
// else (the file or its log out of reach, read-only, a full disk, an I/O error, another
// process holding a lock) is a condition of the machine: the data may well be whole and
// must be left where it is.
bool IsDamage(int rc, bool fileExisted) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return true;
    case SQLITE_ERROR:  // a foreign schema that our statements do not fit
      return fileExisted;
    default:
      return false;
  }
}

// What the player is told when progress cannot be kept, from SQLite's code for the failure.
std::string Problem(int rc, std::string_view detail) {
  switch (rc & 0xff) {
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return "the save file is read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "another program holds the save file";
    default:
      return fmt::format("the save file cannot be written ({})", detail);
  }
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path out = file;
  out += std::string(suffix);
  return out;
}

// Moves the database and its -wal/-shm files to "<name>.damaged-<stamp>[-n]". A stale -wal left
// next to a fresh database would be replayed into it, so it is removed if it cannot be moved.
bool MoveAside(const std::filesystem::path& file, std::filesystem::path* aside,
               std::string* error) {
  std::string stamp = UtcStamp();
  *aside = WithSuffix(file, ".damaged-" + stamp);
  for (int n = 2;
       std::filesystem::exists(*aside) || std::filesystem::exists(WithSuffix(*aside, "-wal")); ++n)
    *aside = WithSuffix(file, fmt::format(".damaged-{}-{}", stamp, n));
  for (std::string_view suffix : {"", "-wal", "-shm"}) {
    std::filesystem::path from = WithSuffix(file, suffix);
    std::error_code ec;
    if (!std::filesystem::exists(from, ec)) continue;
    std::filesystem::rename(from, WithSuffix(*aside, suffix), ec);
    if (ec && !suffix.empty()) {
      std::error_code removeEc;
      if (std::filesystem::remove(from, removeEc)) ec.clear();
    }
    if (ec) {
      *error = fmt::format("moving {} failed: {}", from.filename().string(), ec.message());
      return false;
    }
  }
  return true;
}

}  // namespace

KvStore::KvStore(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}

KvStore::~KvStore() {
  for (sqlite3_stmt* stmt : {get_, has_, set_, add_, take_, deleteAll_}) sqlite3_finalize(stmt);
  // The last connection to close checkpoints the log into the database and removes it.
  sqlite3_close_v2(db_);
}

std::unique_ptr<KvStore> KvStore::Connect(const std::filesystem::path& file, std::string* why,
                                          bool* damaged) {
  std::error_code ec;
  const bool existed = !file.empty() && std::filesystem::exists(file, ec);
  const std::string name = file.empty() ? std::string(":memory:") : file.string();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code, std::string reason) -> std::unique_ptr<KvStore> {
    *why = std::move(reason);
    *damaged = IsDamage(code, existed);
    sqlite3_close_v2(db);
    return nullptr;
  };
  auto lastError = [&] { return std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)); };
  if (rc != SQLITE_OK) return fail(rc, lastError());
  // A file we may not write opens read-only without a word; every write would then fail.
  if (!file.empty() && sqlite3_db_readonly(db, "main") == 1)
    return fail(SQLITE_READONLY, "the file is read-only");
  // Until the checks pass, closing must not delete the -wal file: when the database turns
  // out damaged, its log goes aside with it, possibly holding the latest writes.
  int persistWal = 1;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // No statement may rewrite the schema behind SQLite's back, even from a crafted file.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

  // Reads every page: a truncated or scribbled file shows here, not at some later key.
  std::string check;
  if ((rc = Exec(db, "PRAGMA quick_check(1)", &check)) != SQLITE_OK) return fail(rc, lastError());
  if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + check);

  // No declared type on value: each row keeps the storage class it was written with, so an
  // integer and a string under the same name stay distinguishable. The schema is checked by
  // preparing the statements before anything else changes the file, so a foreign database is
  // set aside exactly as it was.
  if ((rc = Exec(db,
                 "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) "
                 "WITHOUT ROWID")) != SQLITE_OK)
    return fail(rc, lastError());
  std::unique_ptr<KvStore> store(new KvStore(db, file));
  if (!store->Prepare()) {
    *why = sqlite3_errmsg(db);
    *damaged = IsDamage(sqlite3_errcode(db), existed);
    return nullptr;  // the store's destructor closes the database
  }
  db = nullptr;  // owned by the store from here on
  auto storeFail = [&](int code) -> std::unique_ptr<KvStore> {
    *why = sqlite3_errmsg(store->db_);
    *damaged = IsDamage(code, existed);
    return nullptr;
  };

  if (!file.empty()) {
    std::string mode;
    if ((rc = Exec(store->db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK)
      return storeFail(rc);
    // Durability: a write must survive the game being killed right after it returns. In WAL
    // mode a commit appends its pages to the -wal file with write(), so once SetInt returns
    // the data sits in the kernel's page cache, which outlives the process; synchronous=NORMAL
    // is therefore enough and skips an fsync per commit (milliseconds on phone flash: a hitch
    // at every coin picked up). The log is synced at each checkpoint, so a power cut may lose
    // the writes since the last one but cannot damage the file. Without WAL (a file system
    // without shared memory) the rollback journal needs synchronous=FULL for the same safety.
    const bool wal = mode == "wal";
    if (!wal)
      Log::Error("KvStore: {} cannot use write-ahead logging (journal mode {}); writes are slower",
                 name, mode);
    if ((rc = Exec(store->db_, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL")) !=
        SQLITE_OK)
      return storeFail(rc);
    // Keeps the log file small after checkpoints; the data set is a few dozen keys.
    Exec(store->db_, "PRAGMA journal_size_limit=1048576");
  }
  persistWal = 0;
  sqlite3_file_control(store->db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
  return store;
}

// The stored value as a 32-bit integer for AddInt: a string counts as 0, a wider integer is
// held to the 32-bit range.
#define SR_OLD \
  "(CASE WHEN typeof(value) = 'integer' THEN MIN(MAX(value, -2147483648), 2147483647) ELSE 0 END)"

bool KvStore::Prepare() {
  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } const statements[] = {
      {&get_, "SELECT value FROM kv WHERE key = ?1"},
      {&has_, "SELECT 1 FROM kv WHERE key = ?1"},
      {&set_,
       "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
       "excluded.value"},
      // ?2 is what an absent key becomes; ?3 the delta, ?4 and ?5 the bounds.
      {&add_,
       "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
       "CASE WHEN ?3 >= 0 THEN (CASE WHEN " SR_OLD " >= ?5 THEN " SR_OLD " ELSE MIN(" SR_OLD
       " + ?3, ?5) END) ELSE (CASE WHEN " SR_OLD " <= ?4 THEN " SR_OLD " ELSE MAX(" SR_OLD
       " + ?3, ?4) END) END RETURNING value"},
      {&take_,
       "UPDATE kv SET value = value - ?2 WHERE key = ?1 AND typeof(value) = 'integer' AND "
       "value BETWEEN ?2 AND 2147483647"},
      {&deleteAll_, "DELETE FROM kv"},
  };
  for (const auto& s : statements) {
    if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) != SQLITE_OK)
      return false;
  }
  return true;
}

#undef SR_OLD

std::unique_ptr<KvStore> KvStore::Open(const std::filesystem::path& file) {
  assert(!file.empty() && "KvStore::Open needs a file; use OpenInMemory for a store in memory");
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

  std::string why;
  bool damaged = false;
  if (std::unique_ptr<KvStore> store = Connect(file, &why, &damaged)) return store;
  if (damaged) {
    std::filesystem::path aside;
    std::string moveError;
    if (MoveAside(file, &aside, &moveError)) {
      Log::Error(
          "KvStore: {} is damaged ({}); moved it aside as {} and started with an empty store",
          file.string(), why, aside.filename().string());
      if (std::unique_ptr<KvStore> store = Connect(file, &why, &damaged)) return store;
    } else {
      why += "; " + moveError;
    }
  }
  // Out of reach, not damaged: the file stays as it is, and this run plays on a copy of it.
  std::unique_ptr<KvStore> store = OpenInMemory();
  std::string copyError;
  const bool copied = std::filesystem::exists(file, ec) && store->CopyFrom(file, &copyError);
  Log::Error(
      "KvStore: could not open {} for writing ({}); left it as it is and {} in memory; "
      "nothing is saved in this run",
      file.string(), why,
      copied              ? "play on a copy of it"
      : copyError.empty() ? std::string("start empty")
                          : fmt::format("start empty (it cannot be read either: {})", copyError));
  // For the player: short, the log line above has the details.
  store->saveProblem_ = damaged                          ? "the save file is damaged"
                        : why == "the file is read-only" ? "the save file is read-only"
                                                         : "the save file cannot be opened";
  return store;
}

bool KvStore::CopyFrom(const std::filesystem::path& file, std::string* error) {
  if (!db_) return false;
  sqlite3* source = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &source, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_backup* backup =
      rc == SQLITE_OK ? sqlite3_backup_init(db_, "main", source, "main") : nullptr;
  if (backup) {
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
  }
  const bool ok = backup && rc == SQLITE_DONE;
  // A failed step leaves its code in rc; the source's message may still say "not an error".
  if (!ok) *error = backup ? sqlite3_errstr(rc) : sqlite3_errmsg(source);
  sqlite3_close_v2(source);
  // The copy replaced the schema the statements were made for, or failed half way.
  for (sqlite3_stmt** stmt : {&get_, &has_, &set_, &add_, &take_, &deleteAll_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (ok && Prepare()) return true;
  if (ok) *error = fmt::format("it holds no store of ours ({})", sqlite3_errmsg(db_));
  Exec(db_, "DROP TABLE IF EXISTS kv");
  Exec(db_, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
  Prepare();
  return false;
}

std::unique_ptr<KvStore> KvStore::OpenInMemory() {
  std::string why;
  bool damaged = false;
  if (std::unique_ptr<KvStore> store = Connect({}, &why, &damaged)) return store;
  // Only when SQLite cannot even allocate: a store without a database reads defaults and
  // drops writes with an error line, so the game still runs.
  Log::Error("KvStore: could not create a store in memory ({}); nothing will be remembered", why);
  return std::unique_ptr<KvStore>(new KvStore(nullptr, {}));
}

int KvStore::GetInt(std::string_view key, int defaultValue) const {
  if (!get_) return defaultValue;
  ResetOnExit reset(get_);
  if (!BindText(get_, 1, key)) return defaultValue;
  int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW) {
    if (sqlite3_column_type(get_, 0) != SQLITE_INTEGER) return defaultValue;
    sqlite3_int64 value = sqlite3_column_int64(get_, 0);
    if (value >= INT_MIN && value <= INT_MAX) return static_cast<int>(value);
    Log::Error("KvStore: \"{}\" in {} holds {}, outside the 32-bit range; reading {}",
               Printable(key), file_.string(), value, defaultValue);
  } else if (rc != SQLITE_DONE) {
    LogFailure("read", key);
  }
  return defaultValue;
}

bool KvStore::HasKey(std::string_view key) const {
  if (!has_) return false;
  ResetOnExit reset(has_);
  if (!BindText(has_, 1, key)) return false;
  int rc = sqlite3_step(has_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("read", key);
  return rc == SQLITE_ROW;
}

std::optional<std::string> KvStore::GetString(std::string_view key) const {
  if (!get_) return std::nullopt;
  ResetOnExit reset(get_);
  if (!BindText(get_, 1, key)) return std::nullopt;
  int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW && sqlite3_column_type(get_, 0) == SQLITE_TEXT) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(get_, 0));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(get_, 0)));
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("read", key);
  return std::nullopt;
}

void KvStore::SetInt(std::string_view key, int value) {
  if (!WriteAllowed(set_, key)) return;
  if (!BindText(set_, 1, key) || sqlite3_bind_int(set_, 2, value) != SQLITE_OK) {
    Failed(set_, key);
    return;
  }
  Commit(set_, key);
}

void KvStore::SetString(std::string_view key, std::string_view value) {
  if (!WriteAllowed(set_, key)) return;
  if (!BindText(set_, 1, key) || !BindText(set_, 2, value)) {
    Failed(set_, key);
    return;
  }
  Commit(set_, key);
}

std::optional<int> KvStore::AddInt(std::string_view key, int delta, int minValue, int maxValue) {
  assert(minValue <= maxValue && "KvStore::AddInt needs minValue <= maxValue");
  if (!WriteAllowed(add_, key)) return std::nullopt;
  // An absent key starts from 0 under the same rule as a stored one.
  const int fromZero = delta >= 0 ? (0 >= maxValue ? 0 : std::min(delta, maxValue))
                                  : (0 <= minValue ? 0 : std::max(delta, minValue));
  if (!BindText(add_, 1, key) || sqlite3_bind_int(add_, 2, fromZero) != SQLITE_OK ||
      sqlite3_bind_int(add_, 3, delta) != SQLITE_OK ||
      sqlite3_bind_int(add_, 4, minValue) != SQLITE_OK ||
      sqlite3_bind_int(add_, 5, maxValue) != SQLITE_OK) {
    Failed(add_, key);
    return std::nullopt;
  }
  // The statement's change and its commit are done by the time it reports DONE; the row it
  // returns before that is the new value.
  if (sqlite3_step(add_) != SQLITE_ROW) {
    Failed(add_, key);
    return std::nullopt;
  }
  const int value = sqlite3_column_int(add_, 0);
  if (!Commit(add_, key)) return std::nullopt;
  return value;
}

bool KvStore::TakeInt(std::string_view key, int amount) {
  assert(amount >= 0 && "KvStore::TakeInt takes a non-negative amount");
  if (!WriteAllowed(take_, key)) return false;
  if (!BindText(take_, 1, key) || sqlite3_bind_int(take_, 2, amount) != SQLITE_OK) {
    Failed(take_, key);
    return false;
  }
  return Commit(take_, key) && sqlite3_changes(db_) == 1;
}

bool KvStore::Atomically(const std::function<void()>& writes) {
  if (batchDepth_ > 0) {
    ++batchDepth_;
    writes();
    --batchDepth_;
    return !batchFailed_;
  }
  if (!db_) {
    LogFailure("begin a transaction for", "several keys");
    NoteProblem();
    return false;
  }
  // IMMEDIATE takes the write lock now: another process cannot slip a write in between what
  // `writes` reads and what it writes.
  if (Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) {
    LogFailure("begin a transaction for", "several keys");
    NoteProblem();
    return false;
  }
  batchDepth_ = 1;
  batchFailed_ = false;
  struct Close {
    KvStore& store;
    bool ran = false;
    ~Close() {
      store.batchDepth_ = 0;
      if (!ran && !sqlite3_get_autocommit(store.db_)) Exec(store.db_, "ROLLBACK");
    }
  } close{*this};
  writes();
  close.ran = true;
  batchDepth_ = 0;
  bool ok = !batchFailed_;
  if (ok && writeHook_) writeHook_();
  if (ok && Exec(db_, "COMMIT") != SQLITE_OK) {
    LogFailure("commit", "several keys");
    NoteProblem();
    ok = false;
  }
  if (ok && !InMemory()) PersistWrites();
  if (!ok) {
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    Log::Error("KvStore: a set of writes to {} was undone as a whole",
               InMemory() ? std::string("memory") : file_.string());
  }
  batchFailed_ = false;
  return ok;
}

void KvStore::NoteProblem() {
  if (!saveProblem_.empty()) return;
  saveProblem_ =
      db_ ? Problem(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_)) : "there is no save file";
}

std::string KvStore::TakeSaveProblem() {
  if (problemTold_ || saveProblem_.empty()) return {};
  problemTold_ = true;
  return saveProblem_;
}

bool KvStore::WriteAllowed(sqlite3_stmt* stmt, std::string_view key) {
  if (!stmt) {
    LogFailure("write", key);
    NoteProblem();
    return false;
  }
  // After a failure SQLite may have rolled the transaction back already: a later write of the
  // same set would then commit on its own.
  if (batchDepth_ > 0 && batchFailed_) return false;
  if (writeHook_) writeHook_();
  return true;
}

void KvStore::Failed(sqlite3_stmt* stmt, std::string_view key) {
  LogFailure("write", key);
  NoteProblem();
  sqlite3_reset(stmt);
  if (batchDepth_ > 0) {
    batchFailed_ = true;
    return;
  }
  // A failed autocommit statement is rolled back by SQLite; an I/O error may leave the
  // transaction open, and the next write must not join it.
  if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
}

bool KvStore::Commit(sqlite3_stmt* stmt, std::string_view key) {
  if (sqlite3_step(stmt) != SQLITE_DONE) {
    Failed(stmt, key);
    return false;
  }
  sqlite3_reset(stmt);
  // A write of an open transaction is persisted with the transaction's commit.
  if (batchDepth_ == 0 && !InMemory()) PersistWrites();
  return true;
}

void KvStore::DeleteAll() {
  if (!deleteAll_) return LogFailure("delete", "every key");
  ResetOnExit reset(deleteAll_);
  if (sqlite3_step(deleteAll_) != SQLITE_DONE) return LogFailure("delete", "every key");
  if (!InMemory()) PersistWrites();
}

void KvStore::LimitSize(std::int64_t maxBytes) {
  if (!db_) return;
  std::string pageSize;
  Exec(db_, "PRAGMA page_size", &pageSize);
  const std::int64_t pages = maxBytes / std::max<std::int64_t>(1, std::atoll(pageSize.c_str()));
  // Both numbers are ours, not outside text, so formatting them into the pragma is safe.
  Exec(db_, fmt::format("PRAGMA max_page_count = {}", std::max<std::int64_t>(1, pages)).c_str());
}

void KvStore::LogFailure(std::string_view what, std::string_view key) const {
  const std::string where = InMemory() ? std::string("memory") : file_.string();
  if (!db_) {
    Log::Error("KvStore: could not {} \"{}\" in {}: no database", what, Printable(key), where);
    return;
  }
  std::string reason = sqlite3_errmsg(db_);
  // For I/O errors SQLite's text is generic; the OS error says what actually went wrong.
  if (int osError = sqlite3_system_errno(db_);
      (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_IOERR && osError != 0)
    reason += fmt::format(" ({})", std::strerror(osError));
  Log::Error("KvStore: could not {} \"{}\" in {}: {}", what, Printable(key), where, reason);
}

}  // namespace sr
