#pragma once
// The real gameplay scene in a headless engine: in-memory store, physics, audio (null output),
// the UI system, the in-process ad services and the project's assets. Offline, so the ad
// placements never reach the network. A stand-in menu (scene 1) receives the Home controls.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/net/reachability.h"
#include "engine/physics/physics_world.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "gameplay/game_manager.h"
#include "platform/ad_services.h"
#include "platform/app_paths.h"
#include "saved/saved_keys.h"
#include "scenes/game_scenes.h"
#include "tests/support/recording_url_opener.h"

namespace sr::testing {

class GameplaySceneFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  /// From the scene load to the start signal ("Go"), seconds.
  static constexpr float kCountdown = 4.5f;

  GameplaySceneFixture() {
    Reachability::SetOverride(false);
    Log::SetEcho(false);
    paths.assetsFolder = std::filesystem::path(SKYRAMP_SOURCE_DIR) / "assets";
    engine.Provide<KvStore>(store.get());
    engine.Provide<AppPaths>(&paths);
    engine.Provide<UrlOpener>(&urls);
    physics.Install(engine);
    audio.Install(engine);
    ads.Install(engine);
    engine.Scenes().Register(kMenuScene, "Menu", [](Scene& s) { s.CreateObject("MenuStandIn"); });
    engine.Scenes().Register(kGameplayScene, "Gameplay", BuildGameplayScene);
  }
  ~GameplaySceneFixture() override {
    // The scenes leave while the services they sign out of are still there.
    engine.Scenes().Active().TearDown();
    engine.Scenes().Persistent().TearDown();
    ads.Uninstall();
    audio.Uninstall();
    physics.Uninstall();
    GameManager::instance = nullptr;
    Reachability::SetOverride(std::nullopt);
    Log::SetEcho(true);
  }

  /// Stores a career level choice (mode 0).
  void ChooseCareer(int levelNo, int vehicle = 0) {
    store->SetInt(keys::kMode, 0);
    store->SetInt(keys::kCoinsMode, 0);
    store->SetInt(keys::kLevelNo, levelNo);
    store->SetInt(keys::kCurrentVehicle, vehicle);
  }
  /// Builds the gameplay scene with the stored choices and runs its first frame.
  void Load() {
    engine.Scenes().LoadSceneNow(kGameplayScene);
    engine.Frame(kFrame);
  }
  void Run(float seconds) { engine.RunSeconds(seconds, kFrame); }
  Scene& Active() { return engine.Scenes().Active(); }
  GameManager& Gm() {
    GameManager* gm = GameManager::instance;
    if (!gm) ADD_FAILURE() << "no level manager";
    return *gm;
  }
  /// The object at `path` in the running scene; fails the test when there is none.
  Object& At(std::string_view path) {
    Object* o = Active().Find(path);
    if (!o) {
      ADD_FAILURE() << "no object at " << path;
      return *Active().Roots().front();
    }
    return *o;
  }
  bool Shown(std::string_view path) {
    Object* o = Active().Find(path);
    return o && o->ActiveInHierarchy();
  }
  /// Presses the button at `path` as a tap does, then runs a frame; false when it is hidden
  /// or missing.
  bool Press(std::string_view path) {
    Object* o = Active().Find(path);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    if (!b) {
      ADD_FAILURE() << "no button at " << path;
      return false;
    }
    const bool clicked = b->IsActiveAndEnabled() && b->Click();
    engine.Frame(kFrame);
    return clicked;
  }
  std::string TextAt(std::string_view path) {
    Object& o = At(path);
    const Text* t =
        o.GetComponent<Text>() ? o.GetComponent<Text>() : o.GetComponentInChildren<Text>(true);
    return t ? t->GetText() : std::string("<no text>");
  }
  int Stored(std::string_view key, int fallback = -1) const { return store->GetInt(key, fallback); }

  // Declared before the engine so they outlive the scenes' teardown.
  std::unique_ptr<KvStore> store = KvStore::OpenInMemory();
  AppPaths paths;
  test::RecordingUrlOpener urls;
  PhysicsWorld physics;
  AudioSystem audio{AudioSettings{AudioOutput::Null}};
  AdServices ads{AdSettings{}};
  Engine engine;
  UiSystem ui{engine};
};

}  // namespace sr::testing
