// The autopilot over all 27 levels with vehicle 0, in one process on the game's headless
// services, as fast as the machine allows: simulated seconds per wall second while driving,
// and with the gameplay scene's builds counted in. The baseline of the same run is the
// gameplay scene of level 0 stepped with the vehicle standing at its start (the engine,
// physics and level-play components alone), so the ratio shows what driving costs on top.
// Last line: "levels: X simulated s per wall s driving (Y with scene builds), N/27 complete,
// baseline Z, ratio R".

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/game_services.h"
#include "app/level_autoplay.h"
#include "content/level_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/reachability.h"
#include "engine/net/web_request.h"
#include "engine/render/renderer.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/ui_system.h"
#include "gameplay/game_manager.h"
#include "platform/app_paths.h"
#include "saved/saved_keys.h"
#include "scenes/game_scenes.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main() {
  sr::Log::SetEcho(false);
  sr::WebRequest::SetLoopbackOnly(true);
  sr::Reachability::SetOverride(false);
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / "skyramp_bench_levels";
  std::filesystem::create_directories(data);

  std::unique_ptr<sr::KvStore> store = sr::KvStore::OpenInMemory();
  sr::Engine engine;
  engine.Provide<sr::KvStore>(store.get());
  sr::AppPaths paths{data, SKYRAMP_ASSETS};
  sr::GameServices services(engine, paths, true);
  sr::RegisterGameScenes(engine);

  // Baseline: level 0 loaded, nobody driving, stepped as the autopilot steps (one physics
  // step a frame, nothing drawn).
  store->SetInt(sr::keys::kMode, 0);
  store->SetInt(sr::keys::kLevelNo, 0);
  store->SetInt(sr::keys::kCurrentVehicle, 0);
  engine.Scenes().LoadSceneNow(sr::kGameplayScene);
  sr::Subsystem* undrawn[] = {engine.Service<sr::Renderer>(), engine.Service<sr::UiSystem>()};
  for (sr::Subsystem* s : undrawn)
    if (s) engine.RemoveSubsystem(*s);
  constexpr int kBaselineFrames = 3000;  // 60 s
  const auto baseStart = Clock::now();
  for (int i = 0; i < kBaselineFrames; ++i) engine.Frame(0.02f);
  const double baseline = double(kBaselineFrames) * 0.02 / Seconds(baseStart);
  for (sr::Subsystem* s : undrawn)
    if (s) engine.AddSubsystem(*s);

  double simulated = 0.0, wall = 0.0, loads = 0.0;
  int complete = 0;
  std::printf("%-6s %-9s %10s %10s %8s %10s\n", "level", "result", "sim s", "wall s", "load s",
              "sim/wall");
  for (int level = 0; level < sr::LevelFile::kLevelCount; ++level) {
    sr::AutoplayRequest request;
    request.level = level;
    const sr::AutoplayReport r = sr::RunAutoplay(engine, request);
    const double driving = r.wallSeconds - r.loadSeconds;
    std::printf("%-6d %-9s %10.1f %10.3f %8.3f %10.0f\n", level, r.complete ? "complete" : "fail",
                r.simulatedSeconds, r.wallSeconds, r.loadSeconds,
                driving > 0.0 ? r.simulatedSeconds / driving : 0.0);
    simulated += r.simulatedSeconds;
    wall += r.wallSeconds;
    loads += r.loadSeconds;
    complete += r.complete ? 1 : 0;
  }
  const double drivingRate = simulated / (wall - loads);
  std::printf("total: %.0f simulated s in %.2f wall s, of which %.2f s building scenes\n",
              simulated, wall, loads);
  std::printf(
      "levels: %.0f simulated s per wall s driving (%.0f with scene builds), %d/27 complete, "
      "baseline %.0f, ratio %.2f\n",
      drivingRate, simulated / wall, complete, baseline, drivingRate / baseline);
  return complete == sr::LevelFile::kLevelCount ? 0 : 1;
}
