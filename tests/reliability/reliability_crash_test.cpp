// Crashes on purpose: a game process that takes a fatal signal, or one whose code lets an
// exception escape or writes where it may not, leaves a crash report in its data folder
// (what, when, which build, where the player was, a backtrace, the last log lines) and still
// ends as it would have; the next start says a report is waiting.

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "platform/app_paths.h"
#include "platform/crash_handler.h"
#include "platform/crash_reporter.h"
#include "platform/crash_reports.h"
#include "tests/reliability/game_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

namespace sr {
namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Crashes, AGameKilledByAFatalSignalLeavesAReportAndTheNextStartSaysSo) {
  test::TempDir dir;
  const std::filesystem::path data = dir / "data";
  std::filesystem::create_directories(data);
  {
    test::GameProcess game({"--headless", "--offline", "--data-dir", data.string()}, dir / "run1");
    ASSERT_TRUE(game.WaitForErr("SelfCrossPromo: data path")) << game.Err();  // in the menu
    // Past the frame the menu started in, in which the reporter learns of the new scene.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(game.Pid(), SIGSEGV);
    // Passed on: the default action ends the process with the signal; in a sanitizer build
    // the sanitizer's own handler takes it and exits with its report.
    const int status = game.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == SIGSEGV : WEXITSTATUS(status) != 0)
        << "the crash goes on to the earlier handler; status " << status;
  }
  const std::vector<std::filesystem::path> reports = CrashReports(data).Pending();
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = CrashReports(data).ReadNewest().value_or("");
  const std::vector<std::string> parts = {
      "Skyramp crash report\nwhat: signal 11 (SIGSEGV, a bad memory access)\n",
      "\ntime: 20",
      " UTC\n",
      "\nbuild: " + CrashReporter::BuildIdentity() + "\n",
      "\nwhere: scene Menu (1); Mode 0, LevelNo 0, CurrentVehicle 0\n",
      "\nbacktrace:\n",
      "sr::Engine::Frame(float)",
      "\nrecent log lines:\nSkyramp starting, data folder " + data.string()};
  for (const std::string& part : parts)
    EXPECT_TRUE(Has(report, part)) << "missing \"" << part << "\" in\n" << report;

  test::GameProcess next({"--headless", "--offline", "--data-dir", data.string(), "--frames", "5"},
                         dir / "run2");
  EXPECT_EQ(next.ExitCode(), 0);
  EXPECT_TRUE(Has(next.Err(), "CrashReporter: a crash report from an earlier run is waiting in " +
                                  reports.front().string() + "; the settings page shows it"))
      << next.Err();
}

// Runs a frame of an engine whose scene holds the reporter and a behaviour that does `crash`,
// in a child process; returns the child's wait status.
int CrashInChild(const std::filesystem::path& data, void (*crash)()) {
  // noexcept: as in the game's main(), nothing between the crash and the runtime catches it
  // (here the test framework would).
  auto run = [&]() noexcept {
    Log::SetEcho(false);
    struct Crasher : Behaviour {
      void (*crash)() = nullptr;
      void Update() override { crash(); }
    };
    AppPaths paths{data, {}};
    Engine engine;
    engine.Provide<AppPaths>(&paths);
    Scene& scene = engine.Scenes().Active();
    {
      Scene::BuildScope build(scene);
      scene.CreateObject("CrashReporter").AddComponent<CrashReporter>();
      scene.CreateObject("Crasher").AddComponent<Crasher>().crash = crash;
    }
    Log::Info("about to crash");
    engine.Frame(1.0f / 60.0f);
    engine.Frame(1.0f / 60.0f);
  };
  const pid_t child = fork();
  if (child == 0) {
    run();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(Crashes, AnUncaughtExceptionAndAFaultingWriteAreReportedAndStillEndTheProcess) {
  struct Case {
    const char* name;
    void (*crash)();
    const char* what;
  } const cases[] = {
      {"uncaught exception", [] { throw std::runtime_error("the track ran out"); },
       "what: uncaught exception std::runtime_error: the track ran out\n"},
      {"write to a read-only page",
       [] {
         // Memory the program may not write, rather than a null pointer, which the sanitizer
         // build stops at before it faults.
         void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
         *static_cast<volatile int*>(page) = 1;
       },
       "what: signal 11 (SIGSEGV, a bad memory access) at address 0x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir data;
    const int status = CrashInChild(data.Path(), c.crash);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the process still ends";
    const std::string report = CrashReports(data.Path()).ReadNewest().value_or("");
    EXPECT_TRUE(Has(report, c.what)) << report;
    EXPECT_TRUE(Has(report, "\nbuild: " + CrashReporter::BuildIdentity() + "\n")) << report;
    EXPECT_TRUE(Has(report, "\nrecent log lines:\n")) << report;
    EXPECT_TRUE(Has(report, "about to crash\n")) << report;
    EXPECT_EQ(CrashReports(data.Path()).Pending().size(), 1u) << "one report per crash";
  }
}

}  // namespace
}  // namespace sr
