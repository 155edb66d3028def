// Durability under SIGKILL: a child process writes a known sequence and reports each write
// after it returned; the parent kills it at random moments and checks that every reported
// write is in the database and that the database opens cleanly.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <random>
#include <thread>

#include "engine/storage/kv_store.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

namespace sr {
namespace {

using test::ErrorCount;
using test::TempDir;

std::string Key(int i) {
  return fmt::format("k{}", i);
}

// Child side: writes key i -> i from first on, forever, reporting i after each write.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int first, int reportFd) {
  std::unique_ptr<KvStore> store = KvStore::Open(file);
  if (store->InMemory()) _exit(2);
  char key[16];
  for (int i = first;; ++i) {
    *fmt::format_to_n(key, sizeof key - 1, "k{}", i).out = '\0';
    store->SetInt(key, i);
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
  }
}

// Parent side: the last value the child reported after `alreadyRead`, or that when it reported
// nothing more.
int LastReported(int readFd, int alreadyRead) {
  int last = alreadyRead;
  int value = 0;
  while (read(readFd, &value, sizeof value) == sizeof value) {
    EXPECT_EQ(value, last + 1) << "reports arrive in order";
    last = value;
  }
  return last;
}

// A child process that writes into a store and reports the number of each write once it has
// returned, through a pipe.
struct Writer {
  pid_t pid = -1;
  int reports = -1;
};

// Starts `write(reportFd)` in a child; it runs until killed.
template <class Write>
Writer StartWriter(Write write) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    write(fds[1]);
  }
  close(fds[1]);
  return {child, fds[0]};
}

// Kills the writer and returns the last number it reported after `seen`; `killed` says
// whether the kill ended it (rather than an exit of its own).
int KillWriter(Writer& w, int seen, bool* killed) {
  ::kill(w.pid, SIGKILL);
  int status = 0;
  *killed = waitpid(w.pid, &status, 0) == w.pid && WIFSIGNALED(status);
  const int last = LastReported(w.reports, seen);
  close(w.reports);
  return last;
}

TEST(KvStoreKill, EveryReportedWriteSurvivesSigkill) {
  constexpr int kKills = 100;
  Log::SetEcho(false);
  TempDir dir;
  const std::filesystem::path file = dir / "kv.db";
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> delayMs(1, 20);
  int next = 0;  // the first key of the next child: everything below it was reported
  int roundsWithWrites = 0;

  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE(fmt::format("kill {}", kill));
    Writer writer = StartWriter([&](int reportFd) { WriteUntilKilled(file, next, reportFd); });
    ASSERT_GE(writer.pid, 0);
    // Every other round waits for the first completed write, so a busy machine still kills
    // writers in the middle of their work; the others may kill while the store opens.
    int seen = next - 1;
    if (kill % 2 == 0) {
      int value = 0;
      ASSERT_EQ(read(writer.reports, &value, sizeof value), ssize_t(sizeof value));
      ASSERT_EQ(value, next);
      seen = value;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
    bool killed = false;
    const int last = KillWriter(writer, seen, &killed);
    ASSERT_TRUE(killed) << "the writer stopped by itself";

    Log::Capture capture;
    std::unique_ptr<KvStore> store = KvStore::Open(file);
    ASSERT_FALSE(store->InMemory());
    ASSERT_EQ(ErrorCount(capture), 0) << "the database must open cleanly after a kill";
    for (int i = next; i <= last; ++i) ASSERT_EQ(store->GetInt(Key(i), -1), i) << Key(i);
    // A write that finished but was not reported yet may be there; if so, whole.
    EXPECT_EQ(store->GetInt(Key(last + 1), last + 1), last + 1);
    roundsWithWrites += last >= next;
    next = last + 1;
  }

  std::unique_ptr<KvStore> store = KvStore::Open(file);
  for (int i = 0; i < next; ++i) ASSERT_EQ(store->GetInt(Key(i), -1), i) << Key(i);
  EXPECT_GE(roundsWithWrites, kKills / 2) << "at least the waiting rounds land after writes";
  RecordProperty("ReportedWrites", next);
  Log::SetEcho(true);
}

// Child side: sets of three writes (two keys and a running count), reporting each set after
// it landed.
[[noreturn]] void WriteSetsUntilKilled(const std::filesystem::path& file, int first, int reportFd) {
  std::unique_ptr<KvStore> store = KvStore::Open(file);
  if (store->InMemory()) _exit(2);
  for (int i = first;; ++i) {
    const bool ok = store->Atomically([&] {
      store->SetInt(fmt::format("a{}", i), i);
      store->AddInt("sets", 1, 0, INT_MAX);
      store->SetInt(fmt::format("b{}", i), i);
    });
    if (!ok) _exit(4);
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
  }
}

TEST(KvStoreKill, AtomicSetsSurviveSigkillWholeOrNotAtAll) {
  constexpr int kKills = 100;
  Log::SetEcho(false);
  TempDir dir;
  const std::filesystem::path file = dir / "kv.db";
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> delayMs(1, 15);
  int next = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE(fmt::format("kill {}", kill));
    Writer writer = StartWriter([&](int reportFd) { WriteSetsUntilKilled(file, next, reportFd); });
    ASSERT_GE(writer.pid, 0);
    int first = 0;
    ASSERT_EQ(read(writer.reports, &first, sizeof first), ssize_t(sizeof first));
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
    bool killed = false;
    const int last = KillWriter(writer, first, &killed);
    ASSERT_TRUE(killed) << "the writer stopped by itself";

    Log::Capture capture;
    std::unique_ptr<KvStore> store = KvStore::Open(file);
    ASSERT_EQ(ErrorCount(capture), 0);
    // The set the kill may have caught landed whole or not at all.
    const int maybe = last + 1;
    const bool landed = store->HasKey(fmt::format("a{}", maybe));
    EXPECT_EQ(store->HasKey(fmt::format("b{}", maybe)), landed) << "set " << maybe;
    for (int i = next; i <= last; ++i) {
      ASSERT_EQ(store->GetInt(fmt::format("a{}", i), -1), i);
      ASSERT_EQ(store->GetInt(fmt::format("b{}", i), -1), i);
    }
    next = landed ? maybe + 1 : maybe;
    ASSERT_EQ(store->GetInt("sets", -1), next) << "the count moved with its sets";
  }
  RecordProperty("AtomicSets", next);
  Log::SetEcho(true);
}

TEST(KvStoreConcurrency, TwoProcessesOnOneFileLoseNoUpdate) {
  constexpr int kAdds = 300;
  constexpr int kReadModifyWrites = 100;
  Log::SetEcho(false);
  TempDir dir;
  const std::filesystem::path file = dir / "kv.db";
  KvStore::Open(file)->SetInt("Coins", 0);
  pid_t children[2];
  for (pid_t& child : children) {
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::unique_ptr<KvStore> store = KvStore::Open(file);
      for (int i = 0; i < kAdds; ++i)
        if (!store->AddInt("Coins", 1, 0, INT_MAX)) _exit(2);
      for (int i = 0; i < kReadModifyWrites; ++i) {
        const bool ok =
            store->Atomically([&] { store->SetInt("Count", store->GetInt("Count", 0) + 1); });
        if (!ok) _exit(3);
      }
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  std::unique_ptr<KvStore> store = KvStore::Open(file);
  EXPECT_EQ(store->GetInt("Coins", 0), 2 * kAdds);
  EXPECT_EQ(store->GetInt("Count", 0), 2 * kReadModifyWrites);
  Log::SetEcho(true);
}

}  // namespace
}  // namespace sr
