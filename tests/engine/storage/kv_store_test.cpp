/*
 * Exercises a persistent key-value store on real database files, in normal use and when the disk,
 * the file or its permissions fail it. Closing and reopening the store tells what reached the file
 * from what the open object merely remembers. Three outcomes of trouble are kept apart: a failed
 * write leaves the old value, an unreachable file is left alone while play goes on in memory, and
 * a damaged file is moved aside for a fresh one. The last tests cover sets of writes that land
 * together and bounded arithmetic on stored integers.
 */
#include "engine/storage/kv_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <random>

#include "engine/storage/files.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

namespace sr {
namespace {

using test::ErrorCount;
using test::HasError;
using test::TempDir;

class KvStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  void TearDown() override { Log::SetEcho(true); }

  // The old store is closed first; assigning straight away would open the file a second time while
  // the first store still had it.
  void Reopen() {
    store_.reset();
    store_ = KvStore::Open(file_);
  }

  // The order of these members matters: each initializer uses the one before it, and destruction
  // runs backwards, so the store closes before its folder goes.
  TempDir dir_;
  std::filesystem::path file_ = dir_ / "kv.db";
  std::unique_ptr<KvStore> store_ = KvStore::Open(file_);
};

TEST_F(KvStoreTest, IntegersRoundTripAndSurviveReopen) {
  struct Case {
    const char* key;
    int value;
  } const cases[] = {
      {"Coins", 1250},  {"Mode0LevelsUnlocked", 19}, {"Vehicle6", 1}, {"GameEarnings", -37},
      {"Low", INT_MIN}, {"High", INT_MAX},           {"Zero", 0},     {"Rate US", 1},
  };
  for (const Case& c : cases) store_->SetInt(c.key, c.value);
  store_->SetInt("Coins", 1300);  // an overwrite replaces the value
  Log::Capture capture;
  // The first pass reads through the store that wrote; Reopen() at its end makes the second read
  // what the file kept.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "same store" : "after reopening");
    ASSERT_FALSE(store_->InMemory());
    for (const Case& c : cases) {
      // The table still says 1250 for Coins, which was overwritten above.
      int expected = std::string_view(c.key) == "Coins" ? 1300 : c.value;
      // 42 is not among the stored values, so a lost key cannot pass for a found one.
      EXPECT_EQ(store_->GetInt(c.key, 42), expected) << c.key;
      EXPECT_TRUE(store_->HasKey(c.key)) << c.key;
    }
    Reopen();
  }
  EXPECT_EQ(ErrorCount(capture), 0);
}

TEST_F(KvStoreTest, AbsentAndDifferentlyCasedKeysReadTheDefault) {
  store_->SetInt("Sound", 1);
  store_->SetInt("Mode0LevelsUnlocked", 4);
  EXPECT_EQ(store_->GetInt("Coins", 0), 0);
  EXPECT_EQ(store_->GetInt("QualityLevel", 1), 1);
  // Keys match byte for byte: case and a trailing space both make a different key. Most defaults
  // differ from the stored 1, so a loose match would show.
  EXPECT_EQ(store_->GetInt("sound", -5), -5);
  EXPECT_EQ(store_->GetInt("SOUND", 9), 9);
  EXPECT_EQ(store_->GetInt("Mode0levelsUnlocked", 0), 0);
  EXPECT_EQ(store_->GetInt("Sound ", 0), 0);
  EXPECT_FALSE(store_->HasKey("sound"));
  EXPECT_FALSE(store_->HasKey("Coins"));
  EXPECT_FALSE(store_->HasKey(""));
  EXPECT_FALSE(store_->GetString("a").has_value());
  EXPECT_EQ(store_->GetInt("Sound", 0), 1);
}

TEST_F(KvStoreTest, StringsKeepTheirBytesAndTypesDoNotMix) {
  store_->SetString("a", "rewarded ad is called");
  store_->SetString("empty", "");
  // The 23 bytes include the NUL after "x"; without the length the string would end there.
  const std::string withNul("x\0y'; DROP TABLE kv; --", 23);
  store_->SetString(withNul, withNul);  // keys and values are bound, never spliced into SQL
  store_->SetInt("n", 7);

  Reopen();
  EXPECT_EQ(store_->GetString("a"), "rewarded ad is called");
  EXPECT_EQ(store_->GetString("empty"), "");
  EXPECT_EQ(store_->GetString(withNul), withNul);
  EXPECT_FALSE(store_->HasKey("x"));  // the NUL is part of the key, not its end
  // Asking for the other type acts as if the key were absent: the default comes back, or nullopt
  // for a string. HasKey still says the key exists.
  EXPECT_EQ(store_->GetInt("a", 3), 3);
  EXPECT_EQ(store_->GetInt("empty", -1), -1);
  EXPECT_FALSE(store_->GetString("n").has_value());
  EXPECT_TRUE(store_->HasKey("a"));

  store_->SetInt("a", 5);  // a write of the other type replaces the value
  EXPECT_EQ(store_->GetInt("a", 0), 5);
  EXPECT_FALSE(store_->GetString("a").has_value());
}

TEST_F(KvStoreTest, DeleteAllEmptiesTheStoreForGood) {
  store_->SetInt("Coins", 10);
  store_->SetString("a", "x");
  store_->DeleteAll();
  EXPECT_FALSE(store_->HasKey("Coins"));
  // Reads the file afresh, which shows that the deletion was saved.
  Reopen();
  EXPECT_FALSE(store_->HasKey("Coins"));
  EXPECT_FALSE(store_->HasKey("a"));
  store_->SetInt("Coins", 3);
  EXPECT_EQ(store_->GetInt("Coins", 0), 3);
}

TEST_F(KvStoreTest, FullDatabaseLogsKeepsTheLastGoodValueAndKeepsWorking) {
  store_->SetString("a", "short");
  store_->SetInt("Coins", 100);
  store_->LimitSize(0);  // frozen at its present size: any write needing a new page fails

  Log::Capture capture;
  // 64 KiB cannot fit in the pages the database already has, so the write fails, and the earlier
  // "short" must still be there.
  store_->SetString("a", std::string(64 * 1024, 'x'));
  EXPECT_TRUE(HasError(capture, {"KvStore: could not write \"a\"", file_.string(), "full"}));
  EXPECT_EQ(store_->GetString("a"), "short");

  // Filling the last free room: the write that finds no space fails alone.
  int firstFailed = -1;
  // Small values still fit into half-filled pages for a while. The loop writes until one is
  // refused, with 2000 tries as a bound in case none is.
  for (int i = 0; i < 2000 && firstFailed < 0; ++i) {
    // Cleared on each round, so that an error counted below belongs to this write.
    capture.Clear();
    store_->SetInt(fmt::format("Filler{}", i), i);
    if (ErrorCount(capture) > 0) firstFailed = i;
  }
  // Also rules out 0, since the checks below read the filler just before the failed one.
  ASSERT_GT(firstFailed, 0) << "the size limit never took effect";
  EXPECT_FALSE(store_->HasKey(fmt::format("Filler{}", firstFailed)));
  EXPECT_EQ(store_->GetInt(fmt::format("Filler{}", firstFailed - 1), -1), firstFailed - 1);

  capture.Clear();
  store_->SetInt("Coins", 150);  // an update in place needs no new page
  EXPECT_EQ(store_->GetInt("Coins", 0), 150);
  // 1 << 30 is 1,073,741,824, far above what this test stores, so the large value refused earlier
  // now goes through.
  store_->LimitSize(int64_t{1} << 30);
  store_->SetString("a", std::string(64 * 1024, 'x'));
  EXPECT_EQ(ErrorCount(capture), 0);

  Reopen();
  EXPECT_EQ(ErrorCount(capture), 0) << "a failed write must not damage the database";
  EXPECT_EQ(store_->GetInt("Coins", 0), 150);
  EXPECT_EQ(store_->GetString("a"), std::string(64 * 1024, 'x'));
  EXPECT_EQ(store_->GetInt(fmt::format("Filler{}", firstFailed - 1), -1), firstFailed - 1);
}

TEST_F(KvStoreTest, UnusableFolderFallsBackToMemory) {
  // A path cannot lead through a regular file, so neither the folder nor the database can be made.
  // This holds for root too, unlike a permission.
  ASSERT_TRUE(WriteFileAtomic(dir_ / "blocker", "a file where a folder should be"));
  Log::Capture capture;
  std::unique_ptr<KvStore> store = KvStore::Open(dir_ / "blocker" / "kv.db");
  EXPECT_TRUE(store->InMemory());
  EXPECT_TRUE(HasError(capture, {"kv.db", "start empty in memory; nothing is saved in this run"}));
  EXPECT_EQ(store->SaveProblem(), "the save file cannot be opened");
  store->SetInt("Coins", 5);
  EXPECT_EQ(store->GetInt("Coins", 0), 5);
  EXPECT_EQ(ReadFile(dir_ / "blocker"), "a file where a folder should be");
}

// Runs `body` in a child process that may not write files it does not own (root drops to
// "nobody", since permissions do not stop root); true when the child's checks passed.
bool AsUnprivileged(const std::function<void()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    // The group is dropped before the user: once the user is no longer root, changing the group
    // would be refused.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    body();
    // Failed checks in the child are recorded in its own memory, where the parent cannot see them;
    // the exit code carries the verdict across. _exit also keeps the child from running the rest
    // of the test program.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  // The test for child > 0 comes first, because waitpid with the -1 of a failed fork would wait
  // for whichever child there is.
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

TEST_F(KvStoreTest, AFileOutOfReachIsLeftAloneAndPlayedOnACopyInMemory) {
  struct Case {
    const char* name;
    void (*apply)(const std::filesystem::path& file);
    bool readable;  // whether its values can still be read into the copy
    const char* problem;
  } const cases[] = {
      {"its log is a folder",
       [](const auto& f) { std::filesystem::create_directory(f.string() + "-wal"); }, false,
       "the save file cannot be opened"},
      {"the file is read-only",
       [](const auto& f) {
         // The folder is opened to everyone so that the mode of the file is the one obstacle left
         // for the unprivileged child.
         std::filesystem::permissions(f.parent_path(), std::filesystem::perms(0777));
         std::filesystem::permissions(f, std::filesystem::perms(0444));
       },
       true, "the save file is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::filesystem::path file = dir / "kv.db";
    // The store is a temporary and closes at the end of this statement, so the obstacle is put in
    // place with the file at rest.
    KvStore::Open(file)->SetInt("Coins", 1175);
    c.apply(file);
    const std::optional<std::string> before = ReadFile(file);
    ASSERT_TRUE(before);
    // The child opens the store itself, after dropping its rights. The parent looks at the disk
    // once the child has ended.
    EXPECT_TRUE(AsUnprivileged([&] {
      Log::Capture capture;
      std::unique_ptr<KvStore> store = KvStore::Open(file);
      EXPECT_TRUE(store->InMemory());
      EXPECT_TRUE(HasError(capture, {file.string(), "left it as it is", "nothing is saved"}));
      EXPECT_FALSE(HasError(capture, {"damaged"}));
      // A file that can be read but not written gives its values to the copy in memory, so Coins
      // is 1175; one that cannot be opened leaves the default, 0.
      EXPECT_EQ(store->GetInt("Coins", 0), c.readable ? 1175 : 0);
      EXPECT_EQ(store->SaveProblem(), c.problem);
      EXPECT_EQ(store->TakeSaveProblem(), store->SaveProblem());
      EXPECT_EQ(store->TakeSaveProblem(), "") << "told once";
      store->SetInt("Coins", 5);  // play goes on, in memory
      EXPECT_EQ(store->GetInt("Coins", 0), 5);
    }));
    EXPECT_EQ(ReadFile(file), before) << "the file is untouched";
    // A file that is merely out of reach must not be mistaken for a damaged one and moved aside.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos);
    // Clears both kinds of obstacle whichever was made; remove_all does not mind a missing path.
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    std::filesystem::remove_all(file.string() + "-wal");
    EXPECT_EQ(KvStore::Open(file)->GetInt("Coins", 0), 1175) << "whole once it is in reach";
  }
}

TEST_F(KvStoreTest, AFailedWriteNamesTheProblemOnce) {
  EXPECT_EQ(store_->SaveProblem(), "");
  store_->SetInt("Coins", 1);
  EXPECT_EQ(store_->TakeSaveProblem(), "") << "nothing to tell while writes land";
  store_->LimitSize(0);
  store_->SetString("Big", std::string(64 * 1024, 'x'));
  EXPECT_EQ(store_->SaveProblem(), "the disk is full");
  EXPECT_EQ(store_->TakeSaveProblem(), "the disk is full");
  // The same trouble again: the problem was already taken, so it is not handed out a second time.
  store_->SetString("Big", std::string(64 * 1024, 'y'));
  EXPECT_EQ(store_->TakeSaveProblem(), "");
}

// Damage makers: each turns a healthy database (and maybe its log) into something unusable.
struct Damage {
  // Serves as the trace label and also picks out the log-file case in the test, so the two
  // spellings must agree.
  const char* name;
  void (*apply)(const std::filesystem::path& file);
};

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  // The stream is a temporary: the bytes are flushed and the file closed when the statement ends,
  // before the store opens it.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RandomBytes(size_t n) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

const Damage kDamages[] = {
    {"text", [](const auto& f) { WriteBytes(f, "this is not a database\n"); }},
    {"random bytes", [](const auto& f) { WriteBytes(f, RandomBytes(8192)); }},
    {"header cut", [](const auto& f) { std::filesystem::resize_file(f, 50); }},
    {"half the pages cut",
     [](const auto& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2); }},
    {"pages scribbled",
     [](const auto& f) {
       // Opened for reading and writing, which keeps the existing content; output mode alone would
       // empty the file. Bytes 12288 to 20479 are overwritten and the start of the file stays as
       // it was, so looking at the header would not reveal the damage.
       std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
       io.seekp(4096 * 3);
       io << RandomBytes(4096 * 2);
     }},
    {"garbage with log files",
     [](const auto& f) {
       // The two side files are filled with garbage as well, to check that they move aside
       // together with the database and do not stay to spoil the new one.
       WriteBytes(f, RandomBytes(4096));
       WriteBytes(std::filesystem::path(f.string() + "-wal"), RandomBytes(5000));
       WriteBytes(std::filesystem::path(f.string() + "-shm"), RandomBytes(32768));
     }},
    {"foreign schema",
     [](const auto& f) {
       // A sound SQLite file whose kv table has other columns. SQLite itself finds nothing wrong
       // with it, so the store has to notice that the table is not its own.
       std::filesystem::remove(f);
       sqlite3* db = nullptr;
       sqlite3_open(f.c_str(), &db);
       sqlite3_exec(db, "CREATE TABLE kv (a, b, c)", nullptr, nullptr, nullptr);
       sqlite3_close(db);
     }},
};

std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos)
      found.push_back(entry.path());
  // A name sorts before its own extensions, so the database comes first, then its "-shm" and
  // "-wal" companions. The test relies on this order.
  std::sort(found.begin(), found.end());
  return found;
}

TEST_F(KvStoreTest, DamagedDatabaseIsMovedAsideAndTheStoreStartsFresh) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    TempDir dir;
    const std::filesystem::path file = dir / "kv.db";
    {
      // The inner block closes this store before the damage is done to its file.
      std::unique_ptr<KvStore> store = KvStore::Open(file);
      // Some dozen pages, so that cuts and scribbles hit the table's own pages.
      for (int i = 0; i < 200; ++i)
        store->SetString(fmt::format("Key{}", i), std::string(200, 'v'));
    }
    damage.apply(file);
    // Taken before the store opens, because opening is what moves the damaged file away.
    const std::optional<std::string> damagedBytes = ReadFile(file);

    Log::Capture capture;
    std::unique_ptr<KvStore> store = KvStore::Open(file);
    EXPECT_FALSE(store->InMemory());
    EXPECT_TRUE(
        HasError(capture, {file.string(), "is damaged", "moved it aside as kv.db.damaged-"}));
    EXPECT_EQ(ErrorCount(capture), 1);
    EXPECT_FALSE(store->HasKey("Key5"));

    const std::vector<std::filesystem::path> aside = AsideFiles(dir.Path());
    ASSERT_FALSE(aside.empty());
    // Compared inside EXPECT_TRUE, so a failure does not print thousands of raw bytes.
    EXPECT_TRUE(ReadFile(aside.front()) == damagedBytes) << "the damaged file is kept as it was";
    if (std::string_view(damage.name) == "garbage with log files") {
      ASSERT_EQ(aside.size(), 3u);
      EXPECT_EQ(aside[1].string(), aside[0].string() + "-shm");
      EXPECT_EQ(aside[2].string(), aside[0].string() + "-wal");
    }

    store->SetInt("Coins", 25);
    // Closed and opened again: the fresh database must save like any other, and the damage must
    // not be reported twice.
    store.reset();
    capture.Clear();
    store = KvStore::Open(file);
    EXPECT_EQ(ErrorCount(capture), 0);
    EXPECT_EQ(store->GetInt("Coins", 0), 25);
  }
}

TEST_F(KvStoreTest, SecondDamageInTheSameSecondGetsItsOwnAsideName) {
  // The fixture's own store uses the same path and must let go of it before the file is
  // overwritten.
  store_.reset();
  for (int round = 0; round < 2; ++round) {
    WriteBytes(file_, "not a database, take " + std::to_string(round));
    // Moves the bad file aside and leaves a fresh database, which the next round overwrites with
    // new garbage. If the second move reused the first name, "take 0" would be lost.
    KvStore::Open(file_).reset();
  }
  const std::vector<std::filesystem::path> aside = AsideFiles(dir_.Path());
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents;
  for (const auto& f : aside) contents.push_back(ReadFile(f).value_or(""));
  // Sorted by content, so the test does not depend on how the two names are told apart.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents[0], "not a database, take 0");
  EXPECT_EQ(contents[1], "not a database, take 1");
}

TEST_F(KvStoreTest, AtomicallyLandsEveryWriteOrNone) {
  store_->SetInt("Claimed", 0);
  store_->SetInt("Coins", 100);
  // Whole: every write of the set is there, also after reopening; reads inside see them.
  EXPECT_TRUE(store_->Atomically([&] {
    store_->SetInt("Claimed", 1);
    // The sum is returned at once, 100 + 50 = 150, although the set has not landed yet.
    EXPECT_EQ(store_->AddInt("Coins", 50, 0, 1000), 150);
    // A nested call joins the set around it instead of starting one of its own.
    EXPECT_TRUE(store_->Atomically([&] { store_->SetString("Note", "joined"); }));
    EXPECT_EQ(store_->GetInt("Claimed", 0), 1);
  }));
  Reopen();
  EXPECT_EQ(store_->GetInt("Claimed", 0), 1);
  EXPECT_EQ(store_->GetInt("Coins", 0), 150);
  EXPECT_EQ(store_->GetString("Note"), "joined");

  // One failed write undoes the writes before it, skips those after it and fails the set,
  // also when it fails inside a nested call.
  store_->LimitSize(0);
  Log::Capture capture;
  // Starts as true, so the false expected below can only come from the nested call.
  bool inner = true;
  // Claimed goes to 2 and Coins to 151, then "Big" finds no room. The later write of 3 is skipped
  // and the first two are taken back, leaving Claimed at 1 and Coins at 150.
  EXPECT_FALSE(store_->Atomically([&] {
    store_->SetInt("Claimed", 2);  // in place: would fit
    store_->AddInt("Coins", 1, 0, 1000);
    inner = store_->Atomically([&] { store_->SetString("Big", std::string(64 * 1024, 'x')); });
    store_->SetInt("Claimed", 3);
  }));
  EXPECT_FALSE(inner);
  EXPECT_TRUE(HasError(capture, {"could not write \"Big\"", "full"}));
  EXPECT_TRUE(HasError(capture, {"a set of writes to", "was undone as a whole"}));
  EXPECT_EQ(store_->GetInt("Claimed", 0), 1);
  EXPECT_EQ(store_->GetInt("Coins", 0), 150);
  EXPECT_FALSE(store_->HasKey("Big"));

  // The store goes on working after an undone set, one write or many at a time.
  store_->LimitSize(int64_t{1} << 30);
  store_->SetInt("Claimed", 4);
  EXPECT_TRUE(store_->Atomically([&] { store_->SetInt("Coins", 7); }));
  // A store still stuck in the undone set might answer correctly from within it; reopening shows
  // that both later writes reached the file.
  Reopen();
  EXPECT_EQ(store_->GetInt("Claimed", 0), 4);
  EXPECT_EQ(store_->GetInt("Coins", 0), 7);
}

TEST_F(KvStoreTest, AddIntSaturatesAndTakeIntNeverOverdraws) {
  struct Case {
    const char* what;
    std::optional<int> stored;  // nullopt: absent
    // The bounds limit where the change may lead, not what is already stored. 990 + 50 stops at
    // 1000, but 1500 - 100 gives 1400 with the same top, and a value beyond a bound is not pulled
    // back to it.
    int delta, minValue, maxValue;
    // Both the return value and the stored one. For INT_MAX - 10 plus 50 the true sum does not fit
    // in an int, so it has to be limited without overflowing first.
    int expected;
  } const cases[] = {
      {"absent starts at 0", std::nullopt, 50, 0, 1000, 50},
      {"plain sum", 100, 25, 0, 1000, 125},
      {"stops at the top", 990, 50, 0, 1000, 1000},
      {"stops at the bottom", 10, -50, 0, 1000, 0},
      {"32-bit top, no wrap-round", INT_MAX - 10, 50, INT_MIN, INT_MAX, INT_MAX},
      {"32-bit bottom, no wrap-round", INT_MIN + 10, -50, INT_MIN, INT_MAX, INT_MIN},
      {"above the top stays when gaining", 2'147'483'600, 279, 0, 999'999'999, 2'147'483'600},
      {"above the top can still fall", 1500, -100, 0, 1000, 1400},
      {"below the bottom can still rise", -20, 5, 0, 1000, -15},
      {"absent with a delta past the top", std::nullopt, 5000, 0, 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases without a stored value write nothing; the DeleteAll at the end of each round is what
    // makes "n" absent for them.
    if (c.stored) store_->SetInt("n", *c.stored);
    std::optional<int> result = store_->AddInt("n", c.delta, c.minValue, c.maxValue);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(store_->GetInt("n", -1), c.expected);
    store_->DeleteAll();
  }
  store_->SetString("n", "text");
  EXPECT_EQ(store_->AddInt("n", 3, 0, 10), 3) << "a string counts as 0";

  store_->SetInt("Coins", 500);
  // Taking the exact balance is allowed and leaves 0. One more is refused and changes nothing.
  EXPECT_TRUE(store_->TakeInt("Coins", 500));
  EXPECT_EQ(store_->GetInt("Coins", -1), 0);
  EXPECT_FALSE(store_->TakeInt("Coins", 1));
  EXPECT_FALSE(store_->TakeInt("Absent", 1));
  // A refused take must not create the key with a value of 0.
  EXPECT_FALSE(store_->HasKey("Absent"));
  // Taking nothing succeeds even from an empty balance.
  EXPECT_TRUE(store_->TakeInt("Coins", 0));
  EXPECT_EQ(store_->GetInt("Coins", -1), 0);
}

}  // namespace
}  // namespace sr
