// The autopilot on a car of the vehicle physics kit on flat ground: it follows a route with a
// turn and stops at its end, works the player's controls when the car has them, waits for the
// start signal, rights an overturned car and rams a chase target.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/storage/kv_store.h"
#include "gameplay/enemy_ram.h"
#include "gameplay/enemyhealth.h"
#include "platform/vehicle_physics.h"
#include "tests/support/test_world.h"
#include "vehicles/autopilot.h"
#include "vehicles/m_vehicle_controller.h"

namespace sr {
namespace {

constexpr float kKmh = 3.6f;

class LevelsAutopilot : public test::TestWorld {
 protected:
  LevelsAutopilot() {
    Log::SetEcho(false);
    engine.Provide<KvStore>(store.get());
    Ground(0.0f, 2000.0f).SetTag("Road");
  }
  ~LevelsAutopilot() override {
    Active().TearDown();
    world.Uninstall();
    Log::SetEcho(true);
  }
  Scene& Active() { return GetScene(); }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += kStep) engine.Frame(kStep);
  }
  /// A car standing at `p` facing `yaw`.
  Object& Car(const char* name, Vec3 p, float yaw = 0.0f, Quat tilt = Quat(1, 0, 0, 0)) {
    Scene::BuildScope build(Active());
    Object& car = Active().CreateObject(name);
    car.GetTransform().SetPositionAndRotation(p + Vec3(0.0f, 0.7f, 0.0f),
                                              QuatFromEuler({0.0f, yaw, 0.0f}) * tilt);
    car.AddComponent<BoxCollider>(Vec3(1.8f, 0.9f, 4.2f)).SetCenter({0.0f, 0.35f, 0.0f});
    car.AddComponent<VehiclePhysics>();
    return car;
  }
  /// North 120 m, a right turn of radius 30 to the east, then 120 m east; targets 80 km/h
  /// on the straights, 45 in the turn, 0 at the end.
  static std::vector<AutopilotWaypoint> LRoute() {
    std::vector<AutopilotWaypoint> r;
    for (float z = 0.0f; z < 120.0f; z += 3.0f) r.push_back({{0.0f, 0.0f, z}, 80.0f});
    for (int k = 0; k <= 24; ++k) {
      const float a = float(k) / 24.0f * kPi * 0.5f;
      r.push_back({{30.0f - 30.0f * std::cos(a), 0.0f, 120.0f + 30.0f * std::sin(a)}, 45.0f});
    }
    for (float x = 33.0f; x <= 150.0f; x += 3.0f) r.push_back({{x, 0.0f, 150.0f}, 80.0f});
    r.back().speed = 0.0f;
    return r;
  }
  /// Distance from `p` to the route's polyline on the ground plan.
  static float Off(const std::vector<AutopilotWaypoint>& r, Vec3 p) {
    float best = 1e9f;
    for (size_t i = 1; i < r.size(); ++i) {
      Vec3 a = r[i - 1].position, b = r[i].position;
      a.y = b.y = p.y = 0.0f;
      const Vec3 ab = b - a;
      const float t = Clamp01(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f));
      best = std::min(best, glm::length(a + ab * t - p));
    }
    return best;
  }

  std::unique_ptr<KvStore> store = KvStore::OpenInMemory();
};

TEST_F(LevelsAutopilot, FollowsARouteThroughATurnAndStopsAtItsEnd) {
  Object& car = Car("Car", {0.0f, 0.0f, 0.0f});
  auto& driver = car.AddComponent<Autopilot>();
  driver.route = LRoute();
  const auto& physics = *car.GetComponent<VehiclePhysics>();
  float worst = 0.0f, fastest = 0.0f;
  Vec3 worstAt{0.0f};
  for (int i = 0; i < 40 * 50; ++i) {
    engine.Frame(0.02f);
    // Along the route, not the run-out past its end.
    const float off = driver.Progress() + 1 < int(driver.route.size())
                          ? Off(driver.route, car.GetTransform().Position())
                          : 0.0f;
    if (off > worst) worst = off, worstAt = car.GetTransform().Position();
    fastest = std::max(fastest, physics.Speed());
  }
  EXPECT_LT(worst, 3.0f) << "it keeps to the line, the turn too; worst at " << worstAt.x << " "
                         << worstAt.z;
  EXPECT_GT(fastest, 60.0f);
  EXPECT_LT(fastest, 85.0f) << "and to the targets";
  EXPECT_LT(glm::length(car.GetTransform().Position() - driver.route.back().position), 12.0f);
  EXPECT_LT(physics.Speed(), 3.0f) << "at rest at the end";
  EXPECT_EQ(driver.Progress(), int(driver.route.size()) - 1);
}

TEST_F(LevelsAutopilot, WorksThePlayersControlsAndWaitsForTheStartSignal) {
  Object& hud = Active().CreateObject("HUD");
  hud.SetActive(false);
  Object& car = Car("Player", {0.0f, 0.0f, 0.0f});
  auto& controller = car.AddComponent<M_VehicleController>();
  auto& driver = car.AddComponent<Autopilot>();
  driver.route = LRoute();
  driver.startWhenActive = &hud;
  Run(2.0f);
  EXPECT_TRUE(driver.Waiting());
  EXPECT_LT(car.GetTransform().Position().z, 0.5f) << "no move before the signal";
  hud.SetActive(true);
  Run(3.0f);
  EXPECT_FALSE(driver.Waiting());
  EXPECT_GT(car.GetTransform().Position().z, 10.0f);
  // The pedal went through the controller, which passes it on to the physics.
  const auto& physics = *car.GetComponent<VehiclePhysics>();
  EXPECT_FLOAT_EQ(physics.input.forwardAcceleration, driver.LastAccel());
  EXPECT_FLOAT_EQ(
      controller.steerInputUser,
      controller.currentSteerInputUser *
          std::clamp(driver.LastSteer() / controller.currentSteerInputUser, -1.0f, 1.0f));
  // During the hurdle spin the controller keeps the pedals dead, whatever the autopilot asks.
  controller.isInCollisionState = true;
  Run(0.1f);
  EXPECT_FLOAT_EQ(physics.input.forwardAcceleration, 0.0f);
}

// A turn marker's release snaps the heading every frame while the car is inside it (a left
// turn's target reads back just below itself); the car must keep going meanwhile.
TEST_F(LevelsAutopilot, HoldingTheHeadingEveryFrameDoesNotHoldTheCarBack) {
  Object& car = Car("Car", {0.0f, 0.0f, 0.0f}, 90.0f);
  auto& driver = car.AddComponent<Autopilot>();
  for (float x = 0.0f; x < 600.0f; x += 3.0f) driver.route.push_back({{x, 0.0f, 0.0f}, 80.0f});
  Run(3.0f);
  const float before = car.GetTransform().Position().x;
  for (int i = 0; i < 100; ++i) {
    Transform& t = car.GetTransform();
    const Vec3 e = t.EulerAngles();
    t.SetEulerAngles({e.x, 90.0f, e.z});
    engine.Frame(0.02f);
  }
  const float speed = car.GetComponent<VehiclePhysics>()->Speed();
  EXPECT_GT(speed, 40.0f);
  EXPECT_GT(car.GetTransform().Position().x - before, 0.8f * 2.0f * speed / kKmh)
      << "two seconds at its speed";
}

TEST_F(LevelsAutopilot, RightsAnOverturnedCar) {
  Object& car = Car("Car", {0.0f, 1.0f, 0.0f}, 0.0f, AngleAxis(180.0f, kForward));
  auto& driver = car.AddComponent<Autopilot>();
  driver.route = LRoute();
  Run(4.0f);
  EXPECT_GE(driver.Rightings(), 1);
  EXPECT_GT((car.GetTransform().Rotation() * kUp).y, 0.9f);
  Run(4.0f);
  EXPECT_GT(car.GetTransform().Position().z, 8.0f) << "and drives on";
}

TEST_F(LevelsAutopilot, BacksOutWhenAWallStopsIt) {
  Object& wall = Active().CreateObject("Wall");
  wall.GetTransform().SetPosition({0.0f, 1.5f, 20.0f});
  wall.AddComponent<BoxCollider>(Vec3(30.0f, 3.0f, 1.0f));
  Object& car = Car("Car", {0.0f, 0.0f, 0.0f});
  auto& driver = car.AddComponent<Autopilot>();
  driver.route = LRoute();
  Run(8.0f);
  EXPECT_GE(driver.Reversals(), 1);
}

TEST_F(LevelsAutopilot, RamsTheChaseTargetUntilItIsWrecked) {
  Object& target = Car("Enemy", {0.0f, 0.0f, 40.0f});
  auto& ram = target.AddComponent<EnemyRam>();
  ram.health = 15.0f;
  ram.wins = false;
  target.AddComponent<enemyhealth>();
  auto& runner = target.AddComponent<Autopilot>();
  std::vector<AutopilotWaypoint> straight;
  for (float z = 40.0f; z < 1200.0f; z += 3.0f) straight.push_back({{0.0f, 0.0f, z}, 45.0f});
  runner.route = straight;
  runner.speedCap = 45.0f;

  Object& car = Car("Player", {0.0f, 0.0f, 0.0f});
  car.SetTag("Player");
  auto& driver = car.AddComponent<Autopilot>();
  driver.route = straight;
  driver.route.insert(driver.route.begin(), {{0.0f, 0.0f, 0.0f}, 45.0f});
  // On its route alone (45 km/h) it would never catch up; the chase lets it go faster.
  driver.chaseTarget = ObjectRef(&target);
  // The wreck goes 10 s after it burns out: watch it through a handle.
  const ObjectRef enemy(&target);
  bool wrecked = false;
  for (int i = 0; i < 40 * 50 && enemy && !wrecked; ++i) {
    engine.Frame(0.02f);
    wrecked = ram.wrecked;
  }
  ASSERT_TRUE(wrecked);
  EXPECT_TRUE(target.GetComponent<Rigidbody>()->IsKinematic()) << "the wreck stops";
}

}  // namespace
}  // namespace sr
