#pragma once
// The level-play scene with real physics for the level's triggers and hazards: a physics
// world is installed, the first player vehicle is a solid box body (2 x 1 x 4 m, 1000 kg,
// no gravity, so it glides at its start height) carrying `moneyadd` with its sounds, effect
// list, praise texts and a bike chase camera that follows it, and a test driver that holds
// its velocity each physics step. Each
// test adds its own volumes and props through `build`, which runs inside the scene's build
// step, after the level-play scene. Levels face their start heading: Ahead() gives points
// along the vehicle's path.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/physics/physics_world.h"
#include "tests/gameplay/levelplay_fixture.h"

namespace sr {

class BikeCamera;
class Rigidbody;
class moneyadd;

/// The test's hand on the throttle: sets the body's velocity every physics step while
/// `driving`.
class TestDriver : public Behaviour {
 public:
  Vec3 velocity{0.0f};
  bool driving = false;
  void FixedUpdate() override;
};

class HazardsTest : public LevelPlayTest {
 protected:
  HazardsTest();
  ~HazardsTest() override;

  /// Adds the test's pieces to the scene (inside its build step).
  std::function<void(Scene&)> build;

  /// Loads level `levelNo` (a career index, or 25 / 26 with `mode` 1 / 2) and runs one frame.
  void Play(int mode = 0, int levelNo = 0);
  /// Start pose of level `level` (by index) and a point `metres` ahead of it along the
  /// vehicle's heading, at the vehicle's height plus `up`.
  Vec3 Ahead(int level, float metres, float up = 0.0f) const;
  Quat Heading(int level) const;
  /// A static trigger box (default 6 x 4 x 1 m across the path) tagged `tag`, at `position`,
  /// turned to the level's heading.
  Object& Volume(Scene& scene, int level, const std::string& name, const std::string& tag,
                 Vec3 position, Vec3 size = {6.0f, 4.0f, 1.0f});
  /// Drives the vehicle straight along its heading at `speed` m/s (0 stops it).
  void Drive(float speed);
  /// Drives at `speed` until the vehicle has gone `metres` further, at most `maxSeconds`.
  void DriveFor(float metres, float speed = 20.0f, float maxSeconds = 10.0f);
  /// Drives at `speed` until `done()` holds after a frame (true) or `maxSeconds` pass (false),
  /// then stops.
  bool DriveUntil(const std::function<bool()>& done, float speed = 20.0f, float maxSeconds = 10.0f);

  int Coins() const;

  PhysicsWorld physics;
  /// The player's vehicle (vehicles[0]) and its parts, refilled at each load.
  Object* car = nullptr;
  Rigidbody* body = nullptr;
  moneyadd* money = nullptr;
  TestDriver* driver = nullptr;
  /// moneyadd's pickup effects (6) and praise texts (4), all inactive at set-up.
  std::vector<Object*> effects;
  std::vector<Object*> praise;
  /// The chase camera moneyadd's `rcc` carries, following the car.
  BikeCamera* chaseCamera = nullptr;
  Object* pickupSound = nullptr;
  Object* hurdleSound = nullptr;
  int level = 0;
};

}  // namespace sr
