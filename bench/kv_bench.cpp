/*
 * Times three operations one call at a time and prints their medians and ratios: a store write, a
 * store read and a small synced file write. The writes run first, so the reads fetch the values
 * they left behind. The store is closed before its files are deleted, and the medians are taken
 * after that cleanup.
 */
#include "bench/kv_bench.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/kv_store.h"

namespace sr {
namespace {

constexpr int kWrites = 2000;
constexpr int kReads = 20000;
constexpr int kFileWrites = 200;
constexpr int kKeys = 64;  // about the game's own number of keys

using Clock = std::chrono::steady_clock;

// Partially reorders the samples in place, so their time order is lost. With an even count it
// takes the upper middle one: index 1000 of 2000. The vector must not be empty.
double MedianUs(std::vector<double>& samples) {
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  return samples[samples.size() / 2];
}

template <class F>
std::vector<double> Time(int n, F&& f) {
  std::vector<double> samples;
  samples.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Clock::time_point start = Clock::now();
    f(i);
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return samples;
}

void RemoveStore(const std::filesystem::path& file) {
  std::error_code ec;
  // The store may leave -wal and -shm files beside the database; errors are ignored because some
  // may not exist.
  for (const char* suffix : {"", "-wal", "-shm"})
    std::filesystem::remove(std::filesystem::path(file.string() + suffix), ec);
}

}  // namespace

void RunKvBench(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::filesystem::path dbFile = dir / "kv_bench.db";
  const std::filesystem::path plainFile = dir / "kv_bench_fsync.bin";
  RemoveStore(dbFile);

  std::array<std::string, kKeys> keys;
  for (int i = 0; i < kKeys; ++i) keys[size_t(i)] = fmt::format("Achievement{}Claimed", i);
  std::unique_ptr<KvStore> store = KvStore::Open(dbFile);
  // A store held in memory would not measure the disk, so the run stops here.
  if (store->InMemory()) {
    Log::Error("kv bench: could not open a store in {}", dir.string());
    return;
  }
  for (const std::string& key : keys) store->SetInt(key, 0);  // rows exist: writes update

  // Cycles through the keys: call 64 returns to key 0 and stores 64 over the earlier 0.
  std::vector<double> writes =
      Time(kWrites, [&](int i) { store->SetInt(keys[size_t(i % kKeys)], i); });
  long long sum = 0;  // read results feed an output, so the reads cannot be dropped
  std::vector<double> reads =
      Time(kReads, [&](int i) { sum += store->GetInt(keys[size_t(i % kKeys)], -1); });

  const std::string payload(64, 'p');
  bool fileOk = true;
  std::vector<double> fileWrites = Time(kFileWrites, [&](int) {
    int fd = ::open(plainFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The first failure keeps fileOk false through the remaining calls, and it is reported once
    // after the timing.
    fileOk = fileOk && fd >= 0 &&
             ::write(fd, payload.data(), payload.size()) == ssize_t(payload.size()) &&
             ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
  });
  store.reset();
  RemoveStore(dbFile);
  std::filesystem::remove(plainFile, ec);
  if (!fileOk) Log::Error("kv bench: the fsync file write failed in {}", dir.string());

  const double write = MedianUs(writes);
  const double read = MedianUs(reads);
  const double fileWrite = MedianUs(fileWrites);
  fmt::print(
      "kv write: {:.1f} us, kv read: {:.2f} us, fsync file write: {:.1f} us (median of {}, {}, {}; "
      "checksum {})\n",
      write, read, fileWrite, kWrites, kReads, kFileWrites, sum);
  fmt::print("kv write / fsync file write: {:.3f}, kv read / kv write: {:.3f}\n", write / fileWrite,
             read / write);
}

}  // namespace sr
