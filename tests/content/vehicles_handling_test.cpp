// The bars describe what the vehicles do: each shipped vehicle is built on the vehicle physics
// kit from MakeVehicleTuning, driven flat out from standstill, braked to a stop and driven
// flat out again on flat ground, and its launch time, braking and top speed match the figures
// its bars are made of.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/vehicle_catalog.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "platform/vehicle_physics.h"

namespace sr {
namespace {

constexpr float kStep = 0.02f;

// A hull collider over the wheels and the kit's component with the catalogue's tuning.
VehiclePhysics& BuildCar(Scene& scene, const VehicleSpec& s, float lane) {
  Object& car = scene.CreateObject(s.name);
  car.GetTransform().SetPosition({lane, 0.0f, 0.0f});
  const bool bike = IsBike(s.kind);
  const float bottom = bike ? s.wheels.radius + 0.1f : s.shape.clearance;
  const float top = bike ? s.shape.seatHeight : s.shape.clearance + s.shape.bodyHeight;
  car.AddComponent<BoxCollider>(
         Vec3(bike ? 0.4f : s.shape.width, top - bottom, 0.9f * s.shape.length))
      .SetCenter({0.0f, 0.5f * (bottom + top), 0.0f});
  VehiclePhysics& physics = car.AddComponent<VehiclePhysics>(MakeVehicleTuning(s));
  physics.carSettings = MakeCarSettings(s);
  return physics;
}

struct TestRun {
  enum class Phase { Launch, Brake, Top, Done } phase = Phase::Launch;
  float last = 0.0f;  // m/s
  float launchTime = -1.0f;
  float brakeFrom = 0.0f;
  int brakeSteps = 0;
  float brakeDeceleration = -1.0f;
  int topSteps = 0;
  float topSpeed = 0.0f;  // km/h
};

TEST(VehiclesHandling, LaunchBrakingAndTopSpeedMatchTheBars) {
  Engine engine;
  PhysicsWorld world;
  world.Install(engine);
  const std::vector<VehicleSpec> specs =
      VehicleCatalog::Load(std::string(SKYRAMP_SOURCE_DIR) + "/assets/vehicles/vehicles.json");
  Scene& scene = engine.Scenes().Active();
  Object& ground = scene.CreateObject("Ground");
  ground.GetTransform().SetPosition({60.0f, -0.5f, 3000.0f});
  ground.AddComponent<BoxCollider>(Vec3(200.0f, 1.0f, 6200.0f));
  std::vector<VehiclePhysics*> cars;
  for (size_t i = 0; i < specs.size(); ++i)
    cars.push_back(&BuildCar(scene, specs[i], 12.0f * float(i)));

  engine.RunFrames(50, kStep);  // settle on the springs
  for (size_t i = 0; i < specs.size(); ++i) {
    SCOPED_TRACE(specs[i].name);
    EXPECT_EQ(cars[i]->GroundedWheels(), 4);
    for (int w = 0; w < 4; ++w) {
      // The springs hold the vehicle with travel left both ways.
      EXPECT_GT(cars[i]->Wheel(w)->Compression(), 0.05f);
      EXPECT_LT(cars[i]->Wheel(w)->Compression(), 0.95f);
    }
    // It stands at the ride height its model is drawn for.
    Vec3 centre;
    Quat spin;
    cars[i]->Wheel(0)->GetWorldPose(centre, spin);
    EXPECT_NEAR(centre.y, specs[i].wheels.radius, 0.02f);
  }

  // Flat out to the launch target, full brake down to 2 m/s, then flat out for 60 s.
  const size_t n = specs.size();
  std::vector<TestRun> runs(n);
  for (VehiclePhysics* c : cars) c->input.forwardAcceleration = 1.0f;
  for (int step = 1; step <= 4500; ++step) {
    engine.Frame(kStep);
    for (size_t i = 0; i < n; ++i) {
      TestRun& r = runs[i];
      VehiclePhysics& car = *cars[i];
      const float v = car.ForwardSpeed() / 3.6f;
      switch (r.phase) {
        case TestRun::Phase::Launch: {
          const float target = specs[i].performance.launchTarget / 3.6f;
          if (v >= target) {
            // Between the two steps that straddle the target.
            r.launchTime = kStep * (float(step) - (v - target) / std::max(v - r.last, 1e-4f));
            r.brakeFrom = v;
            r.phase = TestRun::Phase::Brake;
            car.input.forwardAcceleration = 0.0f;
            car.input.backwardAcceleration = 1.0f;
          }
          r.last = v;
          break;
        }
        case TestRun::Phase::Brake:
          ++r.brakeSteps;
          if (v <= 2.0f) {
            r.brakeDeceleration = (r.brakeFrom - 2.0f) / (kStep * float(r.brakeSteps));
            r.phase = TestRun::Phase::Top;
            car.input.backwardAcceleration = 0.0f;
            car.input.forwardAcceleration = 1.0f;
          }
          break;
        case TestRun::Phase::Top:
          r.topSpeed = std::max(r.topSpeed, car.ForwardSpeed());
          if (++r.topSteps == 3000) r.phase = TestRun::Phase::Done;
          break;
        case TestRun::Phase::Done:
          break;
      }
    }
  }

  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(specs[i].name);
    const VehiclePerformance& p = specs[i].performance;
    const TestRun& r = runs[i];
    EXPECT_EQ(r.phase, TestRun::Phase::Done);
    EXPECT_NEAR(r.launchTime, p.launchTime, 0.06f * p.launchTime);
    EXPECT_NEAR(r.brakeDeceleration, p.brakeDeceleration, 0.06f * p.brakeDeceleration);
    EXPECT_NEAR(r.topSpeed, p.topSpeed, 0.02f * p.topSpeed);
    // The forward speed limit is within reach: the drive is not outrun by the drag.
    EXPECT_GT(r.topSpeed, 0.95f * specs[i].handling.topSpeed);
    RecordProperty(specs[i].name,
                   fmt::format("launch {:.2f} s (bars {:.2f}), brake {:.2f} m/s2 ({:.2f}), top "
                               "{:.0f} km/h ({:.0f})",
                               r.launchTime, p.launchTime, r.brakeDeceleration, p.brakeDeceleration,
                               r.topSpeed, p.topSpeed));
  }
}

}  // namespace
}  // namespace sr
