// Soak: the autopilot plays every level of the game, round after round, in one process, the
// way a long session would: the real gameplay scene on the headless services, the saved
// state in a store on disk. Each round prints the levels completed, its wall time and the
// resident memory; the run ends with the crash count (a fatal signal ends the process with a
// line naming the round and level) and the growth of peak resident memory from the end of
// the first round to the end of the last. A play must not depend on the plays before it, so
// every later run of a level must end as its run in round 1 did (result, level clock, coins,
// checkpoints, simulated time); each that does not is named, and counts as a failure.
//
//   bench_soak [--rounds 20] [--vehicle 0] [--level N] [--offline] [--data-dir DIR]
//
// --level plays only that level each round (to chase one level's failures); --offline keeps
// every web request on loopback and the internet check offline, as the game's own flag.
//
// Exit code 0 when every round ran, every level played as in round 1 and peak memory grew by
// 5 % or less, else 1. Before the last line: "soak: D of N runs played unlike round 1". Last line:
// "soak: N runs, C crashes, peak RSS A MiB after round 1, B MiB after round R (+G %)".

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "app/game_services.h"
#include "app/level_autoplay.h"
#include "content/level_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/reachability.h"
#include "engine/net/web_request.h"
#include "engine/storage/kv_store.h"
#include "platform/app_paths.h"
#include "scenes/game_scenes.h"

namespace {

constexpr double kMaxGrowth = 0.05;

// What runs now, for the crash line; written before each run, read by the signal handler
// (which may only write(2) what is already there).
char gRunning[96] = "setting up";

extern "C" void OnFatalSignal(int signal) {
  constexpr char kCrash[] = "soak: CRASH (fatal signal) in ";
  (void)!write(STDERR_FILENO, kCrash, sizeof kCrash - 1);
  (void)!write(STDERR_FILENO, gRunning, strnlen(gRunning, sizeof gRunning));
  (void)!write(STDERR_FILENO, "\n", 1);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void CatchFatalSignals() {
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(s, OnFatalSignal);
}

// Peak resident set of the process so far, MiB.
double PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

// Resident set now, MiB.
double RssMiB() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// How a run ended, to compare with the same level's run in round 1 (wall time aside; the
// simulated time to the millisecond, as the game clock's base differs between rounds).
std::string Outcome(const sr::AutoplayReport& r) {
  return fmt::format("{} after {:.3f} s, clock {:.4f} s, {} coins, {} checkpoints",
                     r.complete ? "complete" : "fail", r.simulatedSeconds, r.timeUsed, r.coins,
                     r.checkpoints);
}

std::filesystem::path ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "skyramp-soak-XXXXXX").string();
  return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 20;
  int vehicle = 0;
  int onlyLevel = -1;
  bool offline = false;
  std::string dataDir;
  CLI::App cli("Soak: the autopilot plays every level, round after round, in one process");
  cli.add_option("--rounds", rounds, "Rounds of all levels")->check(CLI::Range(1, 1000));
  cli.add_option("--vehicle", vehicle, "Vehicle the autopilot drives")->check(CLI::Range(0, 9));
  cli.add_option("--level", onlyLevel, "Play only this level each round")
      ->check(CLI::Range(0, sr::LevelFile::kLevelCount - 1));
  cli.add_flag("--offline", offline, "No web requests beyond loopback; the internet check fails");
  cli.add_option("--data-dir", dataDir, "Data folder (default: a scratch folder, removed)");
  CLI11_PARSE(cli, argc, argv);

  const bool scratch = dataDir.empty();
  const std::filesystem::path data = scratch ? ScratchFolder() : std::filesystem::path(dataDir);
  std::error_code made;
  if (!data.empty()) std::filesystem::create_directories(data, made);
  if (data.empty() || !std::filesystem::is_directory(data)) {
    std::fprintf(stderr, "soak: no data folder %s (%s)\n", data.string().c_str(),
                 made.message().c_str());
    return 1;
  }
  CatchFatalSignals();
  if (offline) {
    sr::WebRequest::SetLoopbackOnly(true);
    sr::Reachability::SetOverride(false);
  }
  // Lines go to the log file only: a long run must not be slowed (or its memory grown) by
  // the terminal.
  sr::Log::SetEcho(false);
  sr::Log::OpenFile(data / "soak.log");

  int exitCode = 0;
  {
    std::unique_ptr<sr::KvStore> store = sr::KvStore::Open(data / "saved.db");
    sr::Engine engine;
    engine.Provide<sr::KvStore>(store.get());
    sr::AppPaths paths{data, SKYRAMP_ASSETS_DIR};
    sr::GameServices services(engine, paths, /*headless=*/true);
    sr::RegisterGameScenes(engine);

    int runs = 0, crashes = 0, unlike = 0;
    std::map<int, std::string> firstOutcome;  // level -> how its round-1 run ended
    double firstPeak = 0.0, lastPeak = 0.0;
    for (int round = 1; round <= rounds; ++round) {
      const auto start = std::chrono::steady_clock::now();
      int complete = 0;
      std::map<int, std::string> failed;  // level -> reason
      const int first = onlyLevel >= 0 ? onlyLevel : 0;
      const int last = onlyLevel >= 0 ? onlyLevel : sr::LevelFile::kLevelCount - 1;
      for (int level = first; level <= last; ++level) {
        std::snprintf(gRunning, sizeof gRunning, "round %d, level %d", round, level);
        try {
          const sr::AutoplayReport report =
              sr::RunAutoplay(engine, {.level = level, .vehicle = vehicle});
          if (report.complete)
            ++complete;
          else
            failed[level] = report.reason;
          const std::string outcome = Outcome(report);
          if (round == 1) {
            firstOutcome[level] = outcome;
          } else if (outcome != firstOutcome[level]) {
            ++unlike;
            std::printf("round %d, level %d played unlike round 1: %s, then %s\n", round, level,
                        firstOutcome[level].c_str(), outcome.c_str());
          }
        } catch (const std::exception& e) {
          // Nothing may escape a level; count it with the crashes.
          ++crashes;
          failed[level] = fmt::format("exception: {}", e.what());
        }
        ++runs;
      }
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const double peak = PeakRssMiB();
      if (round == 1) firstPeak = peak;
      lastPeak = peak;
      std::string failures;
      for (const auto& [level, reason] : failed)
        failures +=
            fmt::format("{}level {}: {}", failures.empty() ? "; not won: " : ", ", level, reason);
      std::printf(
          "round %2d/%d: %d of %d levels complete, %.1f s, peak RSS %.1f MiB, RSS %.1f "
          "MiB%s\n",
          round, rounds, complete, last - first + 1, seconds, peak, RssMiB(), failures.c_str());
      std::fflush(stdout);
    }
    std::snprintf(gRunning, sizeof gRunning, "shutting down");

    const double growth = firstPeak > 0.0 ? (lastPeak - firstPeak) / firstPeak : 0.0;
    const bool ok = crashes == 0 && unlike == 0 && growth <= kMaxGrowth;
    std::printf("soak: %d of %d runs played unlike round 1\n", unlike, runs);
    std::printf(
        "soak: %d runs, %d crashes, peak RSS %.1f MiB after round 1, %.1f MiB after "
        "round %d (%+.1f %%, limit %.0f %%): %s\n",
        runs, crashes, firstPeak, lastPeak, rounds, growth * 100.0, kMaxGrowth * 100.0,
        ok ? "ok" : "FAILED");
    exitCode = ok ? 0 : 1;
  }
  sr::Log::OpenFile({});
  if (scratch) {
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
  return exitCode;
}
