// A car that leaves the road in the real levels: with the throttle held and no steering the
// first level's car runs off at the first turn, is slowed by the grass and is put back on the
// road at its last checkpoint, at rest and facing along the track, behind the dark fade, with
// the log line; a race opponent that leaves the world is put back too; and no point a car can
// reach sees the edge of the ground.

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_animation.h"
#include "gameplay/back_to_checkpoint.h"
#include "gameplay/game_manager.h"
#include "gameplay/track_bounds.h"
#include "gameplay/track_respawn.h"
#include "platform/vehicle_physics.h"
#include "tests/support/gamescene_fixture.h"

namespace sr::testing {
namespace {

class GameplayRespawn : public GameplaySceneFixture {
 protected:
  const TrackBounds& Bounds(int level) {
    return *Gm().levels[size_t(level)]->GetComponent<TrackBounds>();
  }
  /// Over the road: all wheels down on it, or in the air above it.
  bool OnRoad(const VehiclePhysics& car, const TrackBounds& bounds) {
    const TrackBounds::Nearest n = bounds.NearestRoad(car.Body().Position());
    return n.beyondEdge <= 0.0f && !car.OffRoad();
  }
};

TEST_F(GameplayRespawn, ThrottleOnlyOnTheFirstLevelIsBackOnTheRoadWithinTenSeconds) {
  ChooseCareer(0);
  Load();
  Run(kCountdown + 0.2f);
  Log::Capture log;
  auto& car = *Gm().vehicleObj->GetComponent<VehiclePhysics>();
  auto& respawn = *Gm().vehicleObj->GetComponent<TrackRespawn>();
  const TrackBounds& bounds = Bounds(0);
  engine.GetInput().QueueKey(Key::Up, true);

  float offSince = -1.0f, worst = 0.0f, fastestOff = 0.0f;
  int leaves = 0;
  for (float t = 0.0f; t < 60.0f && leaves < 3; t += kFrame) {
    engine.Frame(kFrame);
    const bool on = OnRoad(car, bounds);
    if (!on && offSince < 0.0f) {
      offSince = t;
      ++leaves;
    }
    if (!on) {
      worst = std::max(worst, t - offSince);
      if (car.OffRoad()) fastestOff = std::max(fastestOff, car.Speed());
    } else {
      offSince = -1.0f;
    }
    ASSERT_LT(worst, 10.0f) << "off the road since " << offSince << " s, leave " << leaves;
  }
  EXPECT_GE(leaves, 2) << "it ran off, was put back, and ran off again";
  EXPECT_GE(respawn.respawns, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Info, TrackRespawn::kLogLine));
  EXPECT_LT(fastestOff, 100.0f) << "the grass holds the car well below its road speed";
  EXPECT_TRUE(bounds.Inside(car.Body().Position()));
}

TEST_F(GameplayRespawn, ThePutBackCarRestsFacingAlongTheTrackBehindTheFade) {
  ChooseCareer(0);
  Load();
  Run(kCountdown + 0.2f);
  auto& car = *Gm().vehicleObj->GetComponent<VehiclePhysics>();
  auto& respawn = *Gm().vehicleObj->GetComponent<TrackRespawn>();
  const auto* fade = Active().Find("Canvas/RespawnFade")->GetComponent<UiAnimation>();
  ASSERT_NE(fade, nullptr);
  // Off the grass at speed, far beside the road, heading away from it.
  const TrackBounds& bounds = Bounds(0);
  const Vec3 start = respawn.RespawnPosition();
  car.Body().SetPosition(start + Vec3(60.0f, 0.0f, 0.0f));
  car.Body().SetVelocity({15.0f, 0.0f, 0.0f});
  Run(TrackRespawn::kOffRoadSeconds + 0.2f);
  EXPECT_TRUE(respawn.Respawning() || respawn.respawns == 1);
  EXPECT_TRUE(fade->IsPlaying()) << "the screen fades";
  Run(TrackRespawn::kFadeDark + 0.1f);
  EXPECT_EQ(respawn.respawns, 1);
  EXPECT_LT(glm::length(car.Body().Position() - start), 1.5f) << "back at the start";
  const Vec3 v = car.Body().Velocity();
  EXPECT_LT(glm::length(Vec3(v.x, 0.0f, v.z)), 0.5f) << "at rest (settling on its wheels)";
  EXPECT_NEAR(DeltaAngle(Gm().vehicleObj->GetTransform().EulerAngles().y, Gm().playerroat[0]), 0.0f,
              1.0f)
      << "facing along the track";
  EXPECT_TRUE(OnRoad(car, bounds));
}

TEST_F(GameplayRespawn, BackToTheLastCheckpointOnAskOnceASecondWhileTheLevelRuns) {
  ChooseCareer(0);
  Load();
  auto& respawn = *Gm().vehicleObj->GetComponent<TrackRespawn>();
  auto backspace = [&] {
    engine.GetInput().QueueKey(Key::Backspace, true);
    engine.Frame(kFrame);
    engine.GetInput().QueueKey(Key::Backspace, false);
    engine.Frame(kFrame);
  };
  Run(1.0f);
  backspace();
  EXPECT_EQ(respawn.respawns, 0) << "not during the start lights";
  Run(kCountdown);
  Log::Capture log;
  engine.GetInput().QueueKey(Key::Up, true);
  Run(3.0f);
  auto& body = Gm().vehicleObj->GetComponent<VehiclePhysics>()->Body();
  ASSERT_GT(glm::length(body.Position() - respawn.RespawnPosition()), 10.0f);
  EXPECT_TRUE(Press("Canvas/HUD/BackToCheckpoint"));
  Run(TrackRespawn::kFadeDark + 0.05f);
  EXPECT_EQ(respawn.respawns, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Info, TrackRespawn::kAskedLine));
  EXPECT_LT(glm::length(body.Position() - respawn.RespawnPosition()), 1.5f);
  backspace();
  EXPECT_EQ(respawn.respawns, 1) << "a second within the cool-down does nothing";
  Run(BackToCheckpoint::kCooldown);
  backspace();
  EXPECT_EQ(respawn.respawns, 2) << "Backspace, once the cool-down is over";
  Run(1.5f);
  Gm().MissionComplete();
  backspace();
  EXPECT_EQ(respawn.respawns, 2) << "not after a result";
}

TEST_F(GameplayRespawn, AnOpponentThatFallsOutOfTheWorldIsPutBackAtItsLapCheckpoint) {
  ChooseCareer(8);
  Load();
  Run(kCountdown + 8.0f);
  ASSERT_FALSE(Gm().aiVehicles.empty());
  Object& opponent = Gm().aiVehicles.front()->GetObject();
  auto& respawn = *opponent.GetComponent<TrackRespawn>();
  const Vec3 back = respawn.RespawnPosition();
  EXPECT_GT(glm::length(back - opponent.GetTransform().Position()), 5.0f)
      << "its respawn point is the lap checkpoint it passed, behind it";
  auto& body = *opponent.GetComponent<Rigidbody>();
  body.SetPosition(back + Vec3(0.0f, -40.0f, 0.0f));  // through the ground
  engine.Frame(kFrame);
  engine.Frame(kFrame);
  EXPECT_EQ(respawn.respawns, 1);
  EXPECT_LT(glm::length(body.Position() - back), 1.0f);
  Run(3.0f);
  EXPECT_GT(opponent.GetComponent<VehiclePhysics>()->Speed(), 10.0f) << "and races on";
}

TEST_F(GameplayRespawn, NoReachablePointSeesTheEdgeOfTheGround) {
  for (int level : {0, 2, 12, 14, 17, 23, 26}) {
    SCOPED_TRACE(level);
    ChooseCareer(level < 25 ? level : 0);
    if (level == 26) {
      store->SetInt(keys::kMode, 2);
      store->SetInt(keys::kCoinsMode, 1);
    }
    Load();
    // The main camera sees this far; a car is put back at the bounds.
    const float sight = At("Main Camera").GetComponent<Camera>()->farClip;
    const TrackBounds& bounds = Bounds(level);
    // The ground that the level stands on: its own, or its environment's.
    const Object* ground = Gm().levels[size_t(level)]->FindDescendant("Ground");
    if (!ground)
      for (Object* env : Gm().environment)
        if (env->ActiveSelf()) ground = env->FindDescendant("Ground");
    ASSERT_NE(ground, nullptr);
    const Vec3 c = ground->GetTransform().Position();
    const Vec3 half = ground->GetTransform().LocalScale() * 0.5f;
    EXPECT_GT(bounds.lo.x - (c.x - half.x), sight);
    EXPECT_GT((c.x + half.x) - bounds.hi.x, sight);
    EXPECT_GT(bounds.lo.y - (c.z - half.z), sight);
    EXPECT_GT((c.z + half.z) - bounds.hi.y, sight);
  }
}

}  // namespace
}  // namespace sr::testing
