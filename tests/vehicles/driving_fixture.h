#pragma once
// The small test world with an in-memory store, and a player's car of the vehicle physics kit as
// the gameplay scene puts it together: the physics component, the player's controller, a visual
// body (the first child), the surface probe and the spin target.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_world.h"

namespace sr {

class Camera;
class DrivingHud;
class M_VehicleController;
class VehicleCamera;
class VehiclePhysics;

namespace test {

struct PlayerCar {
  Object* root = nullptr;
  VehiclePhysics* physics = nullptr;
  M_VehicleController* controller = nullptr;
  Object* body = nullptr;
  Object* probe = nullptr;
  Object* hitMovePos = nullptr;
};

class DrivingTest : public TestWorld {
 protected:
  DrivingTest();
  ~DrivingTest() override;

  /// Runs `seconds` of scaled time in physics-step frames.
  void Run(float seconds) { Step(int(seconds / kStep + 0.5f)); }
  void KeyDown(Key k) { engine.GetInput().QueueKey(k, true); }
  void KeyUp(Key k) { engine.GetInput().QueueKey(k, false); }

  /// The ground: a static box whose top is at y = 0, with this tag and name.
  Object& Ground(std::string tag = "Road", std::string name = "Ground");
  /// The player's car standing at `position` facing `yaw` degrees, built in one build step.
  PlayerCar MakeCar(Vec3 position = {0.0f, 0.7f, 0.0f}, float yaw = 0.0f);
  /// A turn marker: a trigger box centred at `center` with a TurnAngleTrigger.
  Object& Marker(Vec3 center, Vec3 size, float steerAmount, float targetAngle, bool isLeft);
  /// A plain trigger box (a coin's or a checkpoint's volume).
  Object& Volume(std::string name, Vec3 center, Vec3 size);
  /// Sets the car's velocity along its heading for the next physics step (km/h).
  void SetSpeed(const PlayerCar& car, float kmh);

  std::unique_ptr<KvStore> store = KvStore::OpenInMemory();
};

/// The car on the ground with the chase camera and the driving HUD on a canvas, as the
/// gameplay scene has them, and a headless UI that takes injected touches (the screen is the
/// 1280x720 reference, so screen pixels and layout units agree).
class DrivingHudTest : public DrivingTest {
 protected:
  DrivingHudTest();

  /// Screen centre of a UI object.
  static Vec2 CenterOf(const Object& o);
  void TouchDown(int id, Vec2 at);
  void TouchMove(int id, Vec2 at);
  void TouchUp(int id, Vec2 at);
  /// A full press and release on a control.
  void Tap(const Object& o);

  UiSystem ui{engine};  // after the engine: goes first
  PlayerCar car;
  Camera* lens = nullptr;
  VehicleCamera* cam = nullptr;
  DrivingHud* hud = nullptr;
};

}  // namespace test
}  // namespace sr
