#pragma once
// The real menu scene in a headless engine: in-memory store, physics, the UI system, the
// project's assets, and a scratch data folder holding a cached promotion list so the
// cross-promotion never goes to the network. Offline, so ad placements stay quiet. A stand-in
// gameplay scene shows when the menu starts loading it.

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "crosspromo/self_cross_promotion_handler.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/net/reachability.h"
#include "engine/physics/physics_world.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "platform/app_paths.h"
#include "saved/saved_keys.h"
#include "scenes/game_scenes.h"
#include "tests/support/temp_dir.h"

namespace sr::testing {

class MenuSceneFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  MenuSceneFixture() {
    Reachability::SetOverride(false);
    SelfCrossPromotionHandler::_updatesChecked = true;
    paths.dataFolder = scratch.Path();
    paths.assetsFolder = std::filesystem::path(SKYRAMP_SOURCE_DIR) / "assets";
    WriteCachedPromotion();
    engine.Provide<KvStore>(store.get());
    engine.Provide<AppPaths>(&paths);
    physics.Install(engine);
    engine.Scenes().Register(kMenuScene, "Menu", BuildMenuScene);
    engine.Scenes().Register(kGameplayScene, "Gameplay", [](Scene&) {});
  }
  ~MenuSceneFixture() override {
    engine.Scenes().Active().TearDown();
    engine.Scenes().Persistent().TearDown();
    physics.Uninstall();
    Reachability::SetOverride(std::nullopt);
    SelfCrossPromotionHandler::_updatesChecked = false;
  }

  /// Builds the menu scene and runs its first frame.
  void LoadMenu() {
    engine.Scenes().LoadSceneNow(kMenuScene);
    engine.Frame(kFrame);
  }
  Scene& Menu() { return engine.Scenes().Active(); }
  /// The object at `path`; fails the test when there is none.
  Object& At(const std::string& path) {
    Object* o = Menu().Find(path);
    if (!o) ADD_FAILURE() << "no object at " << path;
    return o ? *o : *Menu().Roots().front();
  }
  bool Shown(const std::string& path) {
    Object* o = Menu().Find(path);
    return o && o->ActiveInHierarchy();
  }
  /// Presses the button at `path` as a tap does, then runs a frame; false when it is hidden,
  /// locked or missing.
  bool Press(const std::string& path) {
    Object* o = Menu().Find(path);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    if (!b) {
      ADD_FAILURE() << "no button at " << path;
      return false;
    }
    const bool clicked = b->interactable && b->IsActiveAndEnabled() && b->Click();
    engine.Frame(kFrame);
    return clicked;
  }
  std::string TextAt(const std::string& path) {
    Object& o = At(path);
    const Text* t =
        o.GetComponent<Text>() ? o.GetComponent<Text>() : o.GetComponentInChildren<Text>(true);
    return t ? t->GetText() : std::string("<no text>");
  }
  int Stored(std::string_view key, int fallback = -1) const { return store->GetInt(key, fallback); }

  // The promotion list as the handler caches it, one app with its icon.
  void WriteCachedPromotion() const {
    std::ofstream(paths.dataFolder / "Oxbow17_SelfCrossPromo.json")
        << R"({"Version": 1, "AppsList-Android": [{"AppTitle": "Other", )"
        << R"("IconUrl": "https://icons.invalid/0.png", "Id": "com.oxbow17.other"}]})";
    const unsigned char pixel[4] = {40, 160, 230, 255};
    std::string png;
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
          static_cast<std::string*>(out)->append(static_cast<const char*>(data), size_t(size));
        },
        &png, 1, 1, 4, pixel, 4);
    std::ofstream(paths.dataFolder / "SelfCrossPromo_0.png", std::ios::binary) << png;
  }

  // Declared before the engine so they outlive the scenes' teardown.
  test::TempDir scratch{"menuscene"};
  std::unique_ptr<KvStore> store = KvStore::OpenInMemory();
  AppPaths paths;
  PhysicsWorld physics;
  Engine engine;
  UiSystem ui{engine};
};

}  // namespace sr::testing
