#include "app/screenshot_tour.h"

#include <stdlib.h>

#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "app/game_services.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/net/reachability.h"
#include "engine/net/web_request.h"
#include "engine/render/renderer.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "gameplay/game_manager.h"
#include "platform/app_paths.h"
#include "scenes/game_scenes.h"

namespace sr {
namespace {

constexpr std::string_view kDailyPanel = "Canvas/DailyRewardPanel";

enum Stop : size_t {
  kStartup,
  kMainMenu,
  kVehiclePage,
  kLevelPage,
  kGo,
  kMidDrive,
  kComplete,
  kFail,
  kPause
};

// A scratch data folder for one walk, removed with it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "skyramp-tour-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One walk through the game at one screen size. Each step logs what went wrong and returns
// false; the walk stops at the first failed step.
class Walk {
 public:
  Walk(Engine& engine, const ScreenshotTourOptions& options, const TourScreen& screen)
      : engine_(engine), folder_(options.folder), screen_(screen), frame_(options.frameSeconds) {}

  bool Run() {
    engine_.Scenes().LoadSceneNow(kStartupScene);
    Advance(0.6f);
    if (!Shot(kStartup)) return false;

    // The start-up scene moves on to the menu by itself; a first start asks about privacy.
    if (!WaitFor([&] { return SceneIs(kMenuScene); }, 8.0f, "the menu scene")) return false;
    Advance(1.0f);
    if (!Press("Canvas/Privacy/Card/Accept")) return false;
    Advance(0.5f);
    // The first day's prize, as a new player takes it; the panel is modal over every page.
    if (Shown(kDailyPanel)) {
      if (!Press("Canvas/DailyRewardPanel/Card/Claim")) return false;
      Advance(0.5f);
      if (Shown(kDailyPanel) && !Press("Canvas/DailyRewardPanel/Card/Close")) return false;
    }
    Advance(0.8f);
    if (!Shot(kMainMenu)) return false;

    if (!Press("Canvas/MainPanel/Play")) return false;
    Advance(1.5f);  // the vehicle drops onto the stand
    if (!Shot(kVehiclePage)) return false;

    if (!Press("Canvas/VehiclePanel/Select")) return false;
    Advance(0.3f);
    if (!Press("Canvas/ModePanel/Career")) return false;
    Advance(1.0f);
    if (!Shot(kLevelPage)) return false;

    if (!Press("Canvas/LevelPanel/Level0")) return false;
    if (!WaitFor([&] { return SceneIs(kGameplayScene); }, 10.0f, "the gameplay scene"))
      return false;
    if (!WaitForCount("Go")) return false;
    Advance(0.25f);
    if (!Shot(kGo)) return false;

    const char* const gas = "Canvas/HUD/DrivingHud/Accelerator";
    if (!Hold(gas, true)) return false;
    Advance(2.5f);
    if (!Shot(kMidDrive)) return false;

    if (!Press("Canvas/HUD/DrivingHud/Pause")) return false;
    Advance(0.5f);
    if (!Shot(kPause)) return false;
    if (!Press("Canvas/PausePanel/Card/Resume")) return false;
    if (!Hold(gas, false)) return false;

    // Driving to the finish takes minutes; the level manager's own result calls stand in.
    if (!Manager()) return false;
    Manager()->MissionComplete();
    if (!WaitFor([&] { return Shown("Canvas/MissionComplete/Card/Buttons/Restart"); }, 8.0f,
                 "the complete panel's controls"))
      return false;
    Advance(0.5f);
    if (!Shot(kComplete)) return false;

    if (!Press("Canvas/MissionComplete/Card/Buttons/Restart")) return false;
    if (!WaitForCount("3") || !WaitForCount("Go") || !Manager()) return false;
    Manager()->MissionFail();
    if (!WaitFor([&] { return Shown("Canvas/MissionFail/Card/Buttons/Restart"); }, 8.0f,
                 "the fail panel's controls"))
      return false;
    Advance(1.5f);  // the coin count-up
    return Shot(kFail);
  }

  /// Which stops were written.
  const std::bitset<kTourStops.size()>& Written() const { return written_; }

 private:
  // Real seconds of frames: the pause stops game time.
  void Advance(float seconds) { engine_.RunFrames(int(seconds / frame_ + 0.5f), frame_); }
  bool SceneIs(int index) { return engine_.Scenes().Active().BuildIndex() == index; }
  bool Shown(std::string_view path) {
    Object* o = engine_.Scenes().Active().Find(path);
    return o && o->ActiveInHierarchy();
  }

  bool WaitFor(const std::function<bool()>& done, float seconds, std::string_view what) {
    for (float t = 0.0f; t < seconds && !engine_.QuitRequested(); t += frame_) {
      if (done()) return true;
      engine_.Frame(frame_);
    }
    if (done()) return true;
    Log::Error("Screenshot tour: {} did not come within {} s", what, seconds);
    return false;
  }

  GameManager* Manager() {
    if (!GameManager::instance)
      Log::Error("Screenshot tour: the gameplay scene has no GameManager");
    return GameManager::instance;
  }
  // The start lights' countdown text reads `text`.
  bool WaitForCount(std::string_view text) {
    return WaitFor(
        [&] {
          const GameManager* gm = GameManager::instance;
          const Text* count = gm ? gm->countText : nullptr;
          return count && count->GetObject().ActiveInHierarchy() && count->GetText() == text;
        },
        10.0f, fmt::format("the start lights' \"{}\"", text));
  }

  Button* ButtonAt(std::string_view path) {
    Object* o = engine_.Scenes().Active().Find(path);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    if (!b || !b->IsActiveAndEnabled() || !b->interactable) {
      Log::Error("Screenshot tour: no live button at {} in scene \"{}\"", path,
                 engine_.Scenes().Active().Name());
      return nullptr;
    }
    return b;
  }
  // A tap, then one frame.
  bool Press(std::string_view path) {
    Button* b = ButtonAt(path);
    if (!b || !b->Click()) {
      if (b) Log::Error("Screenshot tour: {} did not take the tap", path);
      return false;
    }
    engine_.Frame(frame_);
    return true;
  }
  // A finger held down on, or slid off, a hold-to-drive button.
  bool Hold(std::string_view path, bool down) {
    Button* b = ButtonAt(path);
    if (!b) return false;
    if (down)
      b->PointerDown();
    else
      b->PointerUp(false);
    return true;
  }

  bool Shot(Stop stop) {
    Renderer* renderer = engine_.Service<Renderer>();
    const std::filesystem::path file = folder_ / TourFileName(stop, screen_);
    if (!renderer || !renderer->SaveScreenshot(file)) {
      Log::Error("Screenshot tour: could not write {}", file.string());
      return false;
    }
    written_.set(stop);
    return true;
  }

  Engine& engine_;
  std::filesystem::path folder_;
  TourScreen screen_;
  float frame_;
  std::bitset<kTourStops.size()> written_;
};

// One screen's walk in a process-like set-up of its own: store, engine, services, scenes.
// Returns the stops written, or nullopt when no GL window opened.
std::optional<std::bitset<kTourStops.size()>> WalkAtScreen(const ScreenshotTourOptions& options,
                                                           const TourScreen& screen) {
  ScratchFolder data;
  if (data.Path().empty()) {
    Log::Error("Screenshot tour: cannot make a scratch data folder under {}",
               std::filesystem::temp_directory_path().string());
    return std::bitset<kTourStops.size()>();
  }
  std::unique_ptr<KvStore> store = KvStore::Open(data.Path() / "saved.db");
  Engine engine;
  engine.Provide<KvStore>(store.get());
  WindowOptions window;
  window.width = screen.width;
  window.height = screen.height;
  window.resizable = false;
  window.vsync = false;
  GameServices services(engine, AppPaths{data.Path(), options.assetsFolder}, false, window);
  if (!services.HasWindow()) return std::nullopt;
  RegisterGameScenes(engine);
  Walk walk(engine, options, screen);
  walk.Run();
  return walk.Written();
}

}  // namespace

std::filesystem::path TourFileName(size_t stop, const TourScreen& screen) {
  return fmt::format("{:02}_{}_{}x{}.png", stop + 1, kTourStops.at(stop), screen.width,
                     screen.height);
}

int RunScreenshotTour(const ScreenshotTourOptions& options) {
  // Longer frames would take more physics steps than one frame allows and slow the game down.
  if (!(options.frameSeconds >= 0.01f && options.frameSeconds <= 0.15f)) {
    Log::Error("Screenshot tour: a frame of {} s is outside 0.01..0.15 s", options.frameSeconds);
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.folder, ec);
  if (ec || !std::filesystem::is_directory(options.folder)) {
    Log::Error("Screenshot tour: cannot use {} as the picture folder: {}", options.folder.string(),
               ec ? ec.message() : "not a folder");
    return 1;
  }
  // Pictures without a screen; an explicit SDL_VIDEODRIVER wins. Offline, so no ad network,
  // download or promotion changes what the pictures show.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const bool wasLoopbackOnly = WebRequest::LoopbackOnly();
  WebRequest::SetLoopbackOnly(true);
  Reachability::SetOverride(false);

  int code = 0;
  size_t total = 0;
  for (const TourScreen& screen : options.screens) {
    const auto written = WalkAtScreen(options, screen);
    if (!written) {
      Log::Error("Screenshot tour: no GL window of {}x{}", screen.width, screen.height);
      code = 2;
      break;
    }
    total += written->count();
    for (size_t stop = 0; stop < kTourStops.size(); ++stop)
      if (!written->test(stop)) {
        Log::Error("Screenshot tour: no picture {}", TourFileName(stop, screen).string());
        code = 1;
      }
  }
  Reachability::SetOverride(std::nullopt);
  WebRequest::SetLoopbackOnly(wasLoopbackOnly);
  Log::Info("Screenshot tour: {} of {} pictures in {}", total,
            kTourStops.size() * options.screens.size(), options.folder.string());
  return code;
}

}  // namespace sr
