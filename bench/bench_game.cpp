// Whole-program figures of the game, each printed with its target and with the figure of an
// established open-source racing game measured on this kind of machine (the reference). The
// game's own processes run with --offline, so each run does the same work.
//   first menu frame  `skyramp --scene 1 --frames 1` on SDL's offscreen driver, from spawn to
//                     exit (so an upper bound: teardown included), fresh process and data folder
//                     each run; median wall and CPU time. Target 1 s.
//   gameplay build    LoadSceneNow of the gameplay scene (all 27 levels, ten vehicles) in a
//                     headless engine with the app's services; the first build of the process
//                     and the median of the later ones. Target 0.3 s. The whole headless
//                     process (`--headless --scene 2 --frames 1`) is timed beside it.
//   peak memory       ru_maxrss of the game, windowed (offscreen GL) and headless, while the
//                     autopilot drives career level 0 to its finish (a scenario: every coin,
//                     checkpoint, effect and the complete panel). Targets 150 MB and 60 MB.
//                     The windowed start-up scene shows what window, GL driver and services
//                     take.
//   level fps         career level 0 at 1280x720, medium preset, GL on Mesa's llvmpipe,
//                     accelerator held. Target 60 fps. Baselines of the same run: the low
//                     preset, and the same frames headless (no drawing). This process's
//                     resident memory there is split into the GL driver's code and the rest.
//                     Again with the game held to two CPUs (as `taskset -c 0,1` would, set
//                     before the window so llvmpipe's threads inherit it): players on
//                     two-core machines.
// The machine's other load moves wall times; CPU times move less. Figures never gate: the exit
// code is 1 only when a run could not be made at all.
// Last line: "game: first menu frame X s, gameplay build Y s, RSS windowed Z MB, headless W MB,
// level fps V".
//
//   bench_game [--runs N] [--fps-frames N]

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/game_services.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/net/reachability.h"
#include "engine/net/web_request.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/button.h"
#include "gameplay/game_manager.h"
#include "platform/app_paths.h"
#include "platform/vehicle_physics.h"
#include "saved/saved_keys.h"
#include "scenes/game_scenes.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

struct Options {
  int runs = 5;
  int fpsFrames = 300;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// A scratch folder, removed with the object.
class Scratch {
 public:
  Scratch() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "skyramp-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct ProcessRun {
  double seconds = 0.0;
  /// User and system time of the process and its threads (llvmpipe draws on several).
  double cpuSeconds = 0.0;
  double peakMb = 0.0;
  int exitCode = -1;
};

// Spawns the game offline with `args` in a fresh data folder, its output thrown away, and
// waits for it.
std::optional<ProcessRun> RunGame(std::vector<std::string> args, bool offscreen) {
  Scratch data;
  if (data.Path().empty()) return std::nullopt;
  args.insert(args.begin(), SKYRAMP_EXE);
  args.push_back("--data-dir");
  args.push_back(data.Path().string());
  args.push_back("--offline");  // no ad, download or settings request: the same work each run
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0) envStrings.emplace_back(*e);
  if (offscreen) envStrings.emplace_back("SDL_VIDEODRIVER=offscreen");
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    std::fprintf(stderr, "bench_game: cannot start %s: %s\n", argv[0], std::strerror(spawned));
    return std::nullopt;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
  ProcessRun run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  run.peakMb = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

struct ProcessTimes {
  double wall = 0.0;
  double cpu = 0.0;
};

// Median wall and CPU times of `runs` fresh processes; nullopt (with a line) when one fails.
std::optional<ProcessTimes> MedianProcessTime(const std::vector<std::string>& args, bool offscreen,
                                              int runs, const char* what) {
  std::vector<double> wall;
  std::vector<double> cpu;
  for (int i = 0; i < runs; ++i) {
    const auto run = RunGame(args, offscreen);
    if (!run || run->exitCode != 0) {
      std::fprintf(stderr, "bench_game: %s: the game exited with %d\n", what,
                   run ? run->exitCode : -1);
      return std::nullopt;
    }
    wall.push_back(run->seconds);
    cpu.push_back(run->cpuSeconds);
  }
  return ProcessTimes{Median(wall), Median(cpu)};
}

// The app's set-up in this process: store, engine, services, scenes; career level 0 chosen.
struct Game {
  explicit Game(bool headless, const std::filesystem::path& dataFolder) {
    engine.Provide<sr::KvStore>(store.get());
    store->SetInt(sr::keys::kMode, 0);
    store->SetInt(sr::keys::kCoinsMode, 0);
    store->SetInt(sr::keys::kLevelNo, 0);
    store->SetInt(sr::keys::kCurrentVehicle, 0);
    sr::WindowOptions window;
    window.vsync = false;
    window.resizable = false;
    services = std::make_unique<sr::GameServices>(engine, sr::AppPaths{dataFolder, SKYRAMP_ASSETS},
                                                  headless, window);
    sr::RegisterGameScenes(engine);
  }
  ~Game() { services.reset(); }

  std::unique_ptr<sr::KvStore> store = sr::KvStore::OpenInMemory();
  sr::Engine engine;
  std::unique_ptr<sr::GameServices> services;
};

// CPU time of the calling thread, seconds: what the build costs however busy the machine is.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

struct BuildTimes {
  /// The first build of the process (files read cold), wall and CPU seconds.
  double first = 0.0;
  double firstCpu = 0.0;
  /// Later builds, each in a fresh engine; median wall seconds.
  double laterMedian = 0.0;
};

BuildTimes MeasureGameplayBuild(int runs, const std::filesystem::path& data) {
  std::vector<double> times;
  double firstCpu = 0.0;
  for (int i = 0; i < std::max(2, runs + 1); ++i) {
    Game game(true, data);
    const double cpu = ThreadCpuSeconds();
    const auto start = Clock::now();
    game.engine.Scenes().LoadSceneNow(sr::kGameplayScene);
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    if (i == 0) firstCpu = ThreadCpuSeconds() - cpu;
  }
  return {times.front(), firstCpu, Median(std::vector<double>(times.begin() + 1, times.end()))};
}

// CPU time of the whole process (every thread), seconds.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

struct FrameFigures {
  double msPerFrame = 0.0;
  /// CPU per frame on the game's thread, and summed over every thread (llvmpipe draws on
  /// several): on a busy machine these say what an idle one would do.
  double mainCpuMs = 0.0;
  double allCpuMs = 0.0;
  double drawCalls = 0.0;
  /// The vehicle's speed at the end, km/h: the level was being driven.
  float speed = 0.0f;
  /// This process's resident memory at the end, and the part of it that is the GL driver's
  /// code (libLLVM, the DRI driver), MB.
  double residentMb = 0.0;
  double driverCodeMb = 0.0;
};

// Resident memory of this process from /proc/self/smaps: all, and the mappings of the GL
// driver's code. Each mapping is a header line ("start-end perms offset dev inode path")
// followed by "Key: value kB" lines.
void ReadResident(FrameFigures& f) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool driver = false;
  double totalKb = 0.0, driverKb = 0.0;
  while (std::getline(smaps, line)) {
    const std::string first = line.substr(0, line.find(' '));
    if (first.empty() || first.back() != ':') {
      driver = line.find("libLLVM") != std::string::npos || line.find("/dri/") != std::string::npos;
    } else if (first == "Rss:") {
      const double kb = std::atof(line.c_str() + first.size());
      totalKb += kb;
      if (driver) driverKb += kb;
    }
  }
  f.residentMb = totalKb / 1024.0;
  f.driverCodeMb = driverKb / 1024.0;
}

// Career level 0 past the start lights with the accelerator held, then `frames` timed frames.
std::optional<FrameFigures> MeasureLevelFrames(bool headless, int quality, int frames,
                                               const std::filesystem::path& data) {
  Game game(headless, data);
  if (!headless && !game.services->HasWindow()) return std::nullopt;
  sr::Engine& engine = game.engine;
  sr::Renderer* renderer = engine.Service<sr::Renderer>();
  renderer->SetQualityLevel(quality);
  engine.Scenes().LoadSceneNow(sr::kGameplayScene);
  engine.RunFrames(50, 0.1f);  // the start lights: 4.5 s, in few drawn frames
  sr::Object* gas = engine.Scenes().Active().Find("Canvas/HUD/DrivingHud/Accelerator");
  sr::Button* pedal = gas ? gas->GetComponent<sr::Button>() : nullptr;
  if (!pedal) {
    std::fprintf(stderr, "bench_game: no accelerator on the level's HUD\n");
    return std::nullopt;
  }
  pedal->PointerDown();
  engine.RunFrames(30, kFrame);

  FrameFigures f;
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  const double mainCpu = ThreadCpuSeconds();
  const double allCpu = ProcessCpuSeconds();
  const auto start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    engine.Frame(kFrame);
    f.drawCalls += renderer->Stats().drawCalls;
  }
  if (!headless) renderer->ReadScreen(pixels, w, h);  // waits for the last frame's drawing
  f.msPerFrame = std::chrono::duration<double>(Clock::now() - start).count() * 1000.0 / frames;
  f.mainCpuMs = (ThreadCpuSeconds() - mainCpu) * 1000.0 / frames;
  f.allCpuMs = (ProcessCpuSeconds() - allCpu) * 1000.0 / frames;
  f.drawCalls /= frames;
  const sr::GameManager* gm = sr::GameManager::instance;
  const auto* physics =
      gm && gm->vehicleObj ? gm->vehicleObj->GetComponent<sr::VehiclePhysics>() : nullptr;
  f.speed = physics ? physics->Speed() : 0.0f;
  ReadResident(f);
  return f;
}

// Runs `measure` with this thread, and the threads it starts (llvmpipe's among them), on the
// first `count` CPUs the process may use; the mask is put back after. nullopt when the
// process has fewer.
template <class F>
auto OnCpus(int count, F measure) -> decltype(measure()) {
  cpu_set_t all;
  CPU_ZERO(&all);
  if (sched_getaffinity(0, sizeof(all), &all) != 0 || CPU_COUNT(&all) < count) return std::nullopt;
  cpu_set_t some;
  CPU_ZERO(&some);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &some);
      ++taken;
    }
  if (sched_setaffinity(0, sizeof(some), &some) != 0) return std::nullopt;
  auto result = measure();
  sched_setaffinity(0, sizeof(all), &all);
  return result;
}

const char* Verdict(bool met) {
  return met ? "met" : "MISSED";
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--runs")) o.runs = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--fps-frames")) o.fpsFrames = std::max(10, std::atoi(argv[i + 1]));
  }
  sr::Log::SetEcho(false);
  // The in-process runs stay off the network: no ad, download or settings request.
  sr::Reachability::SetOverride(false);
  sr::WebRequest::SetLoopbackOnly(true);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Scratch data;
  bool ok = !data.Path().empty();

  const auto menu =
      MedianProcessTime({"--scene", "1", "--frames", "1"}, true, o.runs, "first menu frame");
  ok = ok && menu;
  if (menu)
    std::printf(
        "first menu frame (spawn to exit, offscreen GL): %.3f s (CPU %.3f s), median of "
        "%d  [target <= 1 s: %s; reference game 49 s to its first race frame]\n",
        menu->wall, menu->cpu, o.runs, Verdict(menu->wall <= 1.0));

  const BuildTimes build = MeasureGameplayBuild(o.runs, data.Path());
  std::printf(
      "gameplay build (27 levels, 10 vehicles, headless): first %.3f s (CPU %.3f s), later "
      "%.3f s median of %d  [target <= 0.3 s: %s]\n",
      build.first, build.firstCpu, build.laterMedian, o.runs, Verdict(build.first <= 0.3));
  const auto headlessProcess = MedianProcessTime({"--headless", "--scene", "2", "--frames", "1"},
                                                 false, o.runs, "headless gameplay process");
  ok = ok && headlessProcess;
  if (headlessProcess)
    std::printf(
        "headless process, start to exit after the first gameplay frame: %.3f s (CPU "
        "%.3f s), median of %d  [reference game 0.44 s]\n",
        headlessProcess->wall, headlessProcess->cpu, o.runs);

  // The lights (4.5 s), the level (about 36 s at the autopilot's pace), the finish and the
  // complete panel.
  Scratch scenarioFolder;
  const std::filesystem::path drive = scenarioFolder.Path() / "drive_level_0.json";
  std::ofstream(drive) << R"({"steps": [{"set": {"Mode": 0, "LevelNo": 0}}, {"load": 2},
    {"frames": 1}, {"key_down": "F8"}, {"key_up": "F8"}, {"expect_log": "Autopilot on"},
    {"seconds": 52}, {"expect_active": {"Canvas/MissionComplete": true}}]})";
  const auto windowed = RunGame({"--scenario", drive.string()}, true);
  const auto headless = RunGame({"--headless", "--scenario", drive.string()}, false);
  // What the window, GL driver and services take before any level: the start-up scene.
  const auto bare = RunGame({"--scene", "0", "--frames", "1"}, true);
  ok = ok && windowed && headless && windowed->exitCode == 0 && headless->exitCode == 0;
  const double windowedMb = windowed ? windowed->peakMb : 0.0;
  const double headlessMb = headless ? headless->peakMb : 0.0;
  std::printf(
      "peak resident memory in gameplay: windowed %.1f MB  [target <= 150 MB: %s; "
      "reference game 480 MB], headless %.1f MB  [target <= 60 MB: %s]; windowed "
      "start-up scene (window, GL driver, services) %.1f MB\n",
      windowedMb, Verdict(windowedMb <= 150.0), headlessMb, Verdict(headlessMb <= 60.0),
      bare ? bare->peakMb : 0.0);

  const auto gl = MeasureLevelFrames(false, 1, o.fpsFrames, data.Path());
  const auto low = MeasureLevelFrames(false, 0, o.fpsFrames, data.Path());
  const auto logic = MeasureLevelFrames(true, 1, o.fpsFrames, data.Path());
  const auto twoCpus =
      OnCpus(2, [&] { return MeasureLevelFrames(false, 1, o.fpsFrames, data.Path()); });
  const auto twoCpusLow =
      OnCpus(2, [&] { return MeasureLevelFrames(false, 0, o.fpsFrames, data.Path()); });
  ok = ok && gl && low && logic;
  const double fps = gl ? 1000.0 / gl->msPerFrame : 0.0;
  if (gl && low && logic) {
    std::printf(
        "level 0 at 1280x720, medium preset, llvmpipe: %.1f fps (%.2f ms a frame, %.0f "
        "draw calls, driving at %.0f km/h)  [target >= 60 fps: %s; reference game "
        "13 fps]\n",
        fps, gl->msPerFrame, gl->drawCalls, gl->speed, Verdict(fps >= 60.0));
    std::printf(
        "  CPU a frame: %.2f ms on the game's thread, %.2f ms over all threads (%u "
        "hardware threads here); low preset %.1f fps; the same frames headless %.3f ms "
        "(at %.0f km/h)\n",
        gl->mainCpuMs, gl->allCpuMs, std::thread::hardware_concurrency(), 1000.0 / low->msPerFrame,
        logic->msPerFrame, logic->speed);
    std::printf(
        "resident memory of this process in the level on GL: %.1f MB, of which the GL "
        "driver's code (libLLVM, DRI) %.1f MB\n",
        gl->residentMb, gl->driverCodeMb);
  }
  if (twoCpus && twoCpusLow)
    std::printf(
        "the same level on 2 CPUs: medium %.1f fps (%.2f ms a frame, CPU %.2f ms on the "
        "game's thread, %.2f ms over all threads), low %.1f fps  [for two-core players; "
        "60 fps %s]\n",
        1000.0 / twoCpus->msPerFrame, twoCpus->msPerFrame, twoCpus->mainCpuMs, twoCpus->allCpuMs,
        1000.0 / twoCpusLow->msPerFrame,
        1000.0 / twoCpus->msPerFrame >= 60.0 ? "reached" : "not reached");

  std::printf(
      "game: first menu frame %.3f s, gameplay build %.3f s, RSS windowed %.0f MB, "
      "headless %.0f MB, level fps %.1f\n",
      menu ? menu->wall : 0.0, build.first, windowedMb, headlessMb, fps);
  sr::Reachability::SetOverride(std::nullopt);
  return ok ? 0 : 1;
}
