// Putting cars back on the track: a car of the vehicle physics kit on a straight road with
// grass either side, in bounds that end 200 m out, a floor 6 m under the ground.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/catch_volume.h"
#include "gameplay/respawn_point.h"
#include "gameplay/track_bounds.h"
#include "gameplay/track_respawn.h"
#include "platform/ground_surface.h"
#include "platform/vehicle_physics.h"

namespace sr {
namespace {

class TrackRespawnTest : public ::testing::Test {
 protected:
  TrackRespawnTest() {
    Log::SetEcho(false);
    world.Install(engine);
    Scene::BuildScope build(Active());
    // Road along z from -500 to 500, 10 m wide; grass either side, lower than the road.
    Object& road = Active().CreateObject("Road");
    road.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    road.AddComponent<BoxCollider>(Vec3(10.0f, 1.0f, 1000.0f));
    Object& grass = Active().CreateObject("Grass");
    grass.GetTransform().SetPosition({0.0f, -0.55f, 0.0f});
    grass.AddComponent<BoxCollider>(Vec3(1000.0f, 1.0f, 1000.0f));
    grass.AddComponent<GroundSurface>(SurfaceSettings::Grass());
    bounds = &Active().CreateObject("Bounds").AddComponent<TrackBounds>();
    bounds->lo = {-200.0f, -500.0f};
    bounds->hi = {200.0f, 500.0f};
    bounds->floor = -6.0f;
    for (float z = -500.0f; z <= 500.0f; z += 10.0f) bounds->road.push_back({{0, 0, z}, 5.0f});
  }
  ~TrackRespawnTest() override {
    Active().TearDown();
    world.Uninstall();
    Log::SetEcho(true);
  }
  Scene& Active() { return engine.Scenes().Active(); }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += 0.02f) engine.Frame(0.02f);
  }
  /// A car standing on the road at the start (z = 0), facing +z.
  TrackRespawn& Car() {
    Scene::BuildScope build(Active());
    Object& car = Active().CreateObject("Car");
    car.GetTransform().SetPosition({0.0f, 0.7f, 0.0f});
    car.AddComponent<BoxCollider>(Vec3(1.8f, 0.9f, 4.2f)).SetCenter({0.0f, 0.35f, 0.0f});
    physics = &car.AddComponent<VehiclePhysics>();
    TrackRespawn& r = car.AddComponent<TrackRespawn>();
    r.bounds = bounds;
    return r;
  }
  Rigidbody& Body() { return physics->Body(); }

  Engine engine;
  PhysicsWorld world;
  TrackBounds* bounds = nullptr;
  VehiclePhysics* physics = nullptr;
};

TEST_F(TrackRespawnTest, LeavingTheWorldPutsTheCarBackAtOnce) {
  struct Case {
    const char* what;
    Vec3 at;
  };
  const Case cases[] = {{"below the floor", {0.0f, -20.0f, 50.0f}},
                        {"outside the bounds", {250.0f, 1.0f, 50.0f}},
                        {"past the end", {0.0f, 1.0f, 520.0f}}};
  TrackRespawn& r = Car();
  Run(0.5f);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log::Capture log;
    Body().SetPosition(c.at);
    Body().SetVelocity({0.0f, -10.0f, 20.0f});
    engine.Frame(0.02f);
    EXPECT_EQ(r.respawns, ++n);
    EXPECT_TRUE(log.Contains(LogLevel::Info, TrackRespawn::kLogLine));
    EXPECT_LT(glm::length(Body().Position() - Vec3(0.0f, 0.7f, 0.0f)), 0.2f) << "at its start";
    EXPECT_LT(glm::length(Body().Velocity()), 0.5f) << "at rest";
    Run(0.5f);
  }
}

TEST_F(TrackRespawnTest, OffTheRoadItIsPutBackOnlyWhenNotHeadingBack) {
  TrackRespawn& r = Car();
  Run(0.5f);
  // On the grass 30 m out, driving back towards the road at an angle: it is not put back.
  Body().SetPosition({30.0f, 0.7f, 50.0f});
  Body().SetRotation(QuatFromEuler({0.0f, 300.0f, 0.0f}));
  physics->input.forwardAcceleration = 0.6f;
  Run(4.0f);
  EXPECT_EQ(r.respawns, 0) << "heading back to the road";
  // Parked on the grass, then driving away from the road: put back 3 s later.
  physics->input.forwardAcceleration = 0.0f;
  Body().SetPosition({40.0f, 0.7f, 80.0f});
  Body().SetRotation(QuatFromEuler({0.0f, 90.0f, 0.0f}));
  Body().SetVelocity(Vec3(0.0f));
  Run(TrackRespawn::kOffRoadSeconds - 0.3f);
  EXPECT_EQ(r.respawns, 0);
  Run(0.5f);
  EXPECT_EQ(r.respawns, 1);
  EXPECT_LT(std::fabs(Body().Position().x), 0.5f) << "back on the road";
}

TEST_F(TrackRespawnTest, ItGoesBackToTheLastRespawnPointItDroveThrough) {
  Object* pose = nullptr;
  {
    Scene::BuildScope build(Active());
    Object& cp = Active().CreateObject("Checkpoint");
    cp.GetTransform().SetPosition({0.0f, 2.0f, 30.0f});
    cp.AddComponent<BoxCollider>(Vec3(12.0f, 4.0f, 2.0f)).SetTrigger(true);
    pose = &Active().CreateObject("Respawn", &cp);
    pose->GetTransform().SetPositionAndRotation({0.0f, 1.0f, 36.0f},
                                                QuatFromEuler({0.0f, 10.0f, 0.0f}));
    cp.AddComponent<RespawnPoint>().pose = pose;
    // A catch volume down a pit beyond the road's end.
    Object& pit = Active().CreateObject("Catch");
    pit.GetTransform().SetPosition({0.0f, -3.0f, 300.0f});
    pit.AddComponent<BoxCollider>(Vec3(40.0f, 2.0f, 40.0f)).SetTrigger(true);
    pit.AddComponent<CatchVolume>();
  }
  TrackRespawn& r = Car();
  physics->input.forwardAcceleration = 1.0f;
  Run(4.0f);
  ASSERT_GT(Body().Position().z, 40.0f);
  EXPECT_EQ(r.RespawnPosition(), pose->GetTransform().Position());
  EXPECT_NEAR(r.RespawnHeading(), 10.0f, 0.01f);
  // Into the catch volume: back at once, facing the way the point faces.
  Body().SetPosition({0.0f, -3.0f, 300.0f});
  engine.Frame(0.02f);
  engine.Frame(0.02f);
  EXPECT_EQ(r.respawns, 1);
  EXPECT_LT(glm::length(Body().Position() - pose->GetTransform().Position()), 0.3f);
  EXPECT_NEAR(DeltaAngle(Body().GetTransform().EulerAngles().y, 10.0f), 0.0f, 0.5f);
}

TEST_F(TrackRespawnTest, NothingHappensToASpinningFinishedOrWreckedCar) {
  TrackRespawn& r = Car();
  Run(0.5f);
  physics->SetEnabled(false);  // an opponent that has finished
  Body().SetPosition({0.0f, -20.0f, 50.0f});
  engine.Frame(0.02f);
  EXPECT_EQ(r.respawns, 0);
  EXPECT_FALSE(r.PutBack());
  physics->SetEnabled(true);
  Body().SetPosition({0.0f, 0.7f, 0.0f});
  Run(0.5f);
  r.StartRoutine(physics->Spin(true));
  engine.Frame(0.02f);
  ASSERT_TRUE(physics->Spinning());
  EXPECT_FALSE(r.PutBack());
  EXPECT_EQ(r.respawns, 0);
  Run(1.0f);
  // A wreck loses its physics component: the car is left where it lies.
  Rigidbody& hull = Body();
  physics->Destroy();
  Run(0.1f);
  hull.SetPosition({0.0f, -20.0f, 50.0f});
  Run(0.1f);
  EXPECT_FALSE(r.PutBack());
  EXPECT_EQ(r.respawns, 0);
}

}  // namespace
}  // namespace sr
