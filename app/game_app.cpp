#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/command_line.h"
#include "app/game_services.h"
#include "app/scenario_runner.h"
#include "app/screenshot_tour.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/reachability.h"
#include "engine/net/web_request.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/data_folder_lock.h"
#include "engine/storage/kv_store.h"
#include "platform/app_paths.h"
#include "platform/developer_options.h"
#include "scenes/game_scenes.h"

namespace sr {
namespace {

constexpr float kFrameStep = 1.0f / 60.0f;

// Assets ship beside the sources; SKYRAMP_ASSETS points elsewhere (an installed copy).
std::filesystem::path AssetsFolder() {
  // An empty variable counts as unset and leaves the built-in folder in use.
  if (const char* env = std::getenv("SKYRAMP_ASSETS"); env && *env) return env;
  return SKYRAMP_ASSETS_DIR;
}

int RunHeadless(Engine& engine, const AppOptions& options) {
  long long frames = 0;
  // A limit of 0 runs no frame, and a negative one leaves only a quit request to end the loop.
  // Each frame advances a fixed step, so 600 frames are 10 seconds of game time however fast they
  // run.
  while (!engine.QuitRequested() && (options.frames < 0 || frames < options.frames)) {
    engine.Frame(kFrameStep);
    ++frames;
  }
  return 0;
}

// Everything one run owns. Members are destroyed in reverse: the services (and with them the
// scenes) before the engine, the store last.
struct GameProcess {
  DeveloperOptions developer;
  std::unique_ptr<KvStore> store;
  Engine engine;
  std::unique_ptr<GameServices> services;
};

}  // namespace

int RunGame(const AppOptions& options) {
  std::filesystem::path data = DataFolder::Resolve(options.dataDir);
  if (data.empty()) {
    std::cerr << "skyramp: no usable data folder; pass --data-dir DIR\n";
    return 1;
  }
  // A second game on the same folder would undo the first one's progress (each keeps its own
  // balance on screen): it says so and leaves. The tour plays in a scratch folder of its own.
  std::unique_ptr<DataFolderLock> lock;
  if (options.screenshotTour.empty()) {
    std::string why;
    lock = DataFolderLock::Acquire(data, &why);
    if (!lock) {
      std::cerr << "skyramp: " << why
                << "; close it first, or pass --data-dir DIR to play with another folder\n";
      return 1;
    }
  }
  Log::OpenFile(data / "skyramp.log");
  Log::Info("Skyramp starting, data folder {}", data.string());
  if (options.offline) {
    WebRequest::SetLoopbackOnly(true);
    Reachability::SetOverride(false);
  }
  if (!options.screenshotTour.empty()) {
    ScreenshotTourOptions tour{.folder = options.screenshotTour, .assetsFolder = AssetsFolder()};
    if (!options.tourScreens.empty()) {
      tour.screens.clear();
      for (const std::string& size : options.tourScreens)
        if (std::optional<TourScreen> screen = ParseScreenSize(size))
          tour.screens.push_back(*screen);
    }
    return RunScreenshotTour(tour);
  }

  // On the heap: where the platform drives the frames (the browser), the loop runs on after
  // this function has returned, and all of this with it.
  auto game = std::make_unique<GameProcess>();
  game->store = KvStore::Open(data / "saved.db");
  Engine& engine = game->engine;
  engine.Provide<KvStore>(game->store.get());

  AppPaths paths{data, AssetsFolder()};
  game->services = std::make_unique<GameServices>(engine, paths, options.headless);
  GameServices& services = *game->services;
  if (!options.headless && !services.HasWindow()) {
    std::cerr << "skyramp: no display available; run with --headless to play without a window\n";
    return 1;
  }
  if (options.developer) engine.Provide<DeveloperOptions>(&game->developer);
  RegisterGameScenes(engine);
  if (options.autoplay.enabled) return RunAutoplayCommand(engine, options.autoplay, std::cout);
  engine.Scenes().LoadSceneNow(options.scene);
  if (options.started) options.started(engine);

  int code = 0;
  if (!options.scenario.empty()) {
    ScenarioRunner runner(engine, std::cout);
    runner.frameDelta = kFrameStep;
    code = runner.RunFile(options.scenario);
  } else if (options.headless) {
    code = RunHeadless(engine, options);
  } else {
    code = services.RunWindowed(options.frames);
    if (services.LoopOutlivesRun()) {
      // The page owns the game from here; it ends with the page.
      game.release();
      return code;
    }
  }
  // A picture asked for and not written is a failed run, whatever else went well.
  if (!options.screenshot.empty() && !services.SaveScreenshot(options.screenshot) && code == 0)
    code = 1;
  Log::Info("Skyramp stopped");
  return code;
}

}  // namespace sr
