#pragma once
// The small test world with a flat road and the level manager's race fields, stepped at 60
// frames a second (physics at its fixed 50 Hz). The level manager sits on an
// inactive object, so its level set-up never runs; the fixture publishes it as the instance
// for the race pieces to read `trackInfo` and `totalLaps`.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/game_manager.h"
#include "tests/support/race_track.h"
#include "tests/support/test_world.h"

namespace sr::test {

/// The test's hand on a car: while `holding`, pins the body's velocity to `velocity` and stops
/// it turning, every physics step, whatever the driver asks of the wheels.
class VelocityHold : public Behaviour {
 public:
  Vec3 velocity{0.0f};
  bool holding = false;
  void FixedUpdate() override {
    if (!holding) return;
    if (auto* body = GetObject().GetComponent<Rigidbody>()) {
      body->SetVelocity(velocity);
      body->SetAngularVelocity(Vec3(0.0f));
    }
  }
};

class RaceTest : public TestWorld {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  RaceTest() {
    // Cars built without a track log that they count no laps: keep the output to failures.
    Log::SetEcho(false);
    Scene::BuildScope build(GetScene());
    Object& holder = GetScene().CreateObject("GameManager");
    holder.SetActive(false);
    gm = &holder.AddComponent<GameManager>();
    gm->totalLaps = 3;
    GameManager::instance = gm;
    RoadPlane(GetScene());
  }
  ~RaceTest() override {
    GameManager::instance = nullptr;
    Log::SetEcho(true);
  }

  /// Builds the test's pieces (their creation callbacks run when `fn` returns).
  void Build(const std::function<void(Scene&)>& fn) {
    Scene::BuildScope build(GetScene());
    fn(GetScene());
  }
  void Frames(int count) { engine.RunFrames(count, kFrame); }
  void Run(float seconds) { engine.RunSeconds(seconds, kFrame); }
  /// Runs frames until `done()` holds (true) or `seconds` pass (false).
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) {
      engine.Frame(kFrame);
      if (done()) return true;
    }
    return false;
  }

  GameManager* gm = nullptr;
};

}  // namespace sr::test
