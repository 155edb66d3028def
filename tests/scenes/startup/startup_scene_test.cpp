// The start-up scene as built for the game: the splash vehicle drives on at full throttle on
// its two leapfrogging road pieces, which keep a road under it and ahead of it for as long as
// it drives, and the scene moves on to the menu after its three seconds.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/storage/kv_store.h"
#include "platform/app_paths.h"
#include "platform/vehicle_physics.h"
#include "scenes/game_scenes.h"
#include "vehicles/m_vehicle_controller_splash.h"

namespace sr::testing {
namespace {

class StartupScene : public ::testing::Test {
 protected:
  StartupScene() {
    Log::SetEcho(false);
    paths.assetsFolder = std::filesystem::path(SKYRAMP_SOURCE_DIR) / "assets";
    engine.Provide<KvStore>(store.get());
    engine.Provide<AppPaths>(&paths);
    physics.Install(engine);
    engine.Scenes().Register(kStartupScene, "Startup", BuildStartupScene);
    engine.Scenes().Register(kMenuScene, "Menu", [](Scene& s) { s.CreateObject("MenuStandIn"); });
    engine.Scenes().LoadSceneNow(kStartupScene);
  }
  ~StartupScene() override {
    engine.Scenes().Active().TearDown();
    engine.Scenes().Persistent().TearDown();
    physics.Uninstall();
    Log::SetEcho(true);
  }
  /// The object at `path`; fails the test when there is none (the scene's first root stands in).
  Object& At(std::string_view path) {
    Object* o = engine.Scenes().Active().Find(path);
    if (!o) ADD_FAILURE() << "no object at " << path;
    return o ? *o : *engine.Scenes().Active().Roots().front();
  }

  std::unique_ptr<KvStore> store = KvStore::OpenInMemory();
  AppPaths paths;
  PhysicsWorld physics;
  Engine engine;
};

TEST_F(StartupScene, TheSplashVehicleDrivesOnAnEndlessRoad) {
  Object& car = At("SplashVehicle");
  auto* splash = car.GetComponent<M_VehicleControllerSplash>();
  ASSERT_NE(splash, nullptr);
  ASSERT_NE(splash->path1, nullptr);
  ASSERT_NE(splash->path2, nullptr);
  // Held in the scene longer than its three seconds, to drive over many leapfrogs.
  At("SceneSwitch").SetActive(false);
  const auto& physics = *car.GetComponent<VehiclePhysics>();
  float lowest = 1e9f;
  for (int i = 0; i < 60 * 50; ++i) {
    engine.Frame(0.02f);
    lowest = std::min(lowest, car.GetTransform().Position().y);
  }
  const float z = car.GetTransform().Position().z;
  EXPECT_GT(z, 4.0f * M_VehicleControllerSplash::kPieceLength) << "past several moves";
  EXPECT_GT(lowest, -0.5f) << "always on a road piece";
  EXPECT_GT(physics.Speed(), 60.0f) << "at full throttle";
  // One piece under the car, the other ahead of it.
  const float half = M_VehicleControllerSplash::kPieceLength * 0.25f;
  const float a = splash->path1->GetTransform().Position().z;
  const float b = splash->path2->GetTransform().Position().z;
  EXPECT_LT(std::min(std::fabs(a - z), std::fabs(b - z)), half + 1.0f);
  EXPECT_GT(std::max(a, b), z);
}

TEST_F(StartupScene, MovesOnToTheMenuAfterThreeSeconds) {
  engine.RunSeconds(2.9f, 1.0f / 60.0f);
  EXPECT_EQ(engine.Scenes().Active().BuildIndex(), kStartupScene);
  engine.RunSeconds(0.2f, 1.0f / 60.0f);
  EXPECT_EQ(engine.Scenes().Active().BuildIndex(), kMenuScene);
}

}  // namespace
}  // namespace sr::testing
