// The opponent driver on the vehicle physics component: recovery, arming, the obstacle rays,
// collisions and the hurdle spin, lap counting and parking; the lighter controller.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/collision.h"
#include "gameplay/lap_trigger_script.h"
#include "gameplay/turn_angle_trigger.h"
#include "tests/support/race_fixture.h"
#include "vehicles/ai_car_controller.h"
#include "vehicles/race_laps.h"
#include "vehicles/turn_assist.h"

namespace sr::test {
namespace {

// Multiplying by this turns km/h into m/s: 36 km/h becomes 10 m/s.
constexpr float kKmh = 1.0f / 3.6f;

// Fixture for the driver tests. A test builds its scene through OneCar or Build, optionally pins
// the car's velocity with Hold, then advances frames and reads the driver's public state. Calling
// OneCar again points c and hold at the newest car, so a loop that builds several cars always
// checks the last one.
class AiDriverTest : public RaceTest {
 protected:
  /// One opponent at `position` facing `yaw`, with a test hand on its body.
  void OneCar(Vec3 position = {0.0f, 0.0f, 0.0f}, float yaw = 0.0f,
              const std::function<void(Scene&)>& more = {}) {
    // The car and its hold exist before more runs, so the callback may already use c. An empty
    // callback is skipped.
    Build([&](Scene& s) {
      c = AddRaceCar(s, "Car", position, yaw);
      hold = &c.car->AddComponent<VelocityHold>();
      if (more) more(s);
    });
  }
  /// Pins the car to `kmh` along its heading (0 stops it).
  void Hold(float kmh) {
    // The heading is read once, at the call. If the car turns afterwards, the stored velocity
    // keeps the old direction until Hold is called again.
    hold->velocity = c.car->GetTransform().Forward() * (kmh * kKmh);
    // Holding stays on even for 0 km/h, so Hold(0) pins the car at a standstill rather than
    // freeing it. Tests that want it free clear this flag themselves.
    hold->holding = true;
  }
  // Headings near 0 should be compared through DeltaAngle, because an angle just left of north may
  // read close to 360.
  float Yaw() const { return c.car->GetTransform().EulerAngles().y; }
  Vec3 Pos() const { return c.car->GetTransform().Position(); }
  /// A collision start with `other` at `point`, as the physics step reports it.
  static Collision Contact(Collider& other, Vec3 point) {
    // The result keeps a pointer to the other collider, which must therefore outlive it. Only the
    // first contact slot is filled, matching the count of one.
    Collision hit;
    hit.collider = &other;
    hit.contactCount = 1;
    hit.contacts[0].point = point;
    return hit;
  }

  RaceCar c;
  VelocityHold* hold = nullptr;
};

TEST_F(AiDriverTest, StartsAtHalfThrottleWithTheTracksFirstCheckpoint) {
  TestTrack t;
  // The track is built in a separate, earlier step because the car's start position, t.start, is
  // needed as an argument to OneCar.
  Build([&](Scene& s) {
    t = BuildTestTrack(s);
    gm->trackInfo = t.info;
  });
  OneCar(t.start, 0.0f);
  Frames(2);
  EXPECT_EQ(c.ai->totalCheckPoints, 4);
  EXPECT_EQ(c.ai->nextLapTrigger, t.checkPoints[0]);
  // -1 means that no checkpoint has been passed yet; the first valid pass brings the counter to 0.
  EXPECT_EQ(c.ai->checkPointCounter, -1);
  EXPECT_EQ(c.ai->body, c.body);
  EXPECT_FLOAT_EQ(c.ai->currentAccel, 0.5f);
  EXPECT_FLOAT_EQ(c.physics->input.throttle, 0.5f);
  // Before any checkpoint is reached, the recovery point is the starting place itself, raised by
  // the car's height above the ground.
  EXPECT_EQ(c.ai->lastSavedPos, t.start + Vec3(0.0f, kCarHeight, 0.0f));
}

// The timeline is 1.2 s slow, 2 s fast, then 1.2 s slow. That makes 2.4 s of slow time, short of
// the 3 s limit, while the fast stretch at 40 km/h carries the car about 22 m away. Being back
// within 0.5 m of the start can then only come from a recovery.
TEST_F(AiDriverTest, StuckTimeAddsUpOverSlowMomentsThenRecovers) {
  OneCar({0.0f, 0.0f, 0.0f}, 90.0f);
  const Vec3 start = Pos();
  Hold(0.0f);
  Run(1.2f);
  EXPECT_NEAR(c.ai->speedTimer, 1.2f, 0.05f);
  Hold(40.0f);
  Run(2.0f);
  EXPECT_NEAR(c.ai->speedTimer, 1.2f, 0.1f) << "fast moments neither add nor clear";
  Hold(0.0f);
  Run(1.2f);
  EXPECT_GT(glm::distance(Pos(), start), 15.0f) << "2.4 s in total: not yet";
  // About 0.6 s of slow time is still needed to reach 3 s, so a window of one second leaves some
  // margin.
  const bool recovered = RunUntil([&] { return glm::distance(Pos(), start) < 0.5f; }, 1.0f);
  EXPECT_TRUE(recovered) << "put back once 3 s have added up";
  EXPECT_LT(c.ai->speedTimer, 0.1f);
  EXPECT_NEAR(Yaw(), 90.0f, 0.5f);
}

// The marker spans z 15 to 25 and the checkpoint stands at z 50. At 36 km/h, or 10 m/s, the car
// crosses the marker first and takes 90 degrees as its saved heading, then saves its position at
// the checkpoint. With no steering amount, the marker does not turn the car, so the saved heading
// and the real one stay clearly different.
TEST_F(AiDriverTest, RecoveryRestoresTheLastMarkersYawAtTheLastCheckpoint) {
  Object* checkpoint = nullptr;
  OneCar({0.0f, 0.0f, 0.0f}, 0.0f, [&](Scene& s) {
    Object& marker = Box(s, "Marker", "Untagged", {0.0f, 2.0f, 20.0f}, {20.0f, 6.0f, 10.0f});
    auto& turn = marker.AddComponent<TurnAngleTrigger>();
    turn.steerAmount = 0.0f;
    turn.targetAngle = 90.0f;
    Object& checkPoints = s.CreateObject("CheckPoints");
    checkpoint = &Box(s, "CheckPoint", "LapCheckPoint", {0.0f, 2.0f, 50.0f}, {20.0f, 6.0f, 2.0f},
                      0.0f, false, &checkPoints);
    // The only checkpoint names itself as the next one, closing a loop of one.
    checkpoint->AddComponent<LapTriggerScript>().nextTrigger = checkpoint;
    Object& track = s.CreateObject("Track");
    gm->trackInfo = &track.AddComponent<TrackInfo>();
    gm->trackInfo->checkPoints = &checkPoints;
  });
  Hold(36.0f);
  ASSERT_TRUE(RunUntil([&] { return c.ai->checkPointCounter == 0; }, 10.0f));
  const Vec3 atCheckpoint = c.ai->lastSavedPos;
  EXPECT_NEAR(atCheckpoint.z, 50.0f, 3.5f);
  EXPECT_FLOAT_EQ(c.ai->lastSavedRotAngle, 90.0f) << "the marker's heading, not the car's";
  EXPECT_GT(std::fabs(DeltaAngle(Yaw(), 90.0f)), 60.0f) << "still heading about north";
  // One more second at 10 m/s takes the car well past the checkpoint, so the distance test below
  // cannot pass before the recovery has happened.
  Run(1.0f);
  Hold(0.0f);
  // The window covers the 3 s of slow time that a recovery needs.
  ASSERT_TRUE(RunUntil([&] { return glm::distance(Pos(), atCheckpoint) < 0.5f; }, 3.5f));
  EXPECT_NEAR(Yaw(), 90.0f, 0.5f);
}

// Entering a marker and staying in it are separate steps. Entry sets the assist to speed / limit *
// amount, and the first stay step multiplies it by the speed and road factors. With a limit of
// 200, for example, 100 km/h would give 0.45 on entry and 0.27 after the 0.6 factor.
TEST_F(AiDriverTest, ArmingSetsTheAssistBeforeAnySpeedFactor) {
  TurnAngleTrigger* turn = nullptr;
  OneCar({0.0f, 0.0f, 0.0f}, 0.0f, [&](Scene& s) {
    Object& marker = Box(s, "Marker", "Untagged", {0.0f, 2.0f, 30.0f}, {20.0f, 6.0f, 20.0f});
    turn = &marker.AddComponent<TurnAngleTrigger>();
    turn->steerAmount = 0.9f;
    turn->targetAngle = 90.0f;
  });
  Hold(100.0f);
  ASSERT_TRUE(RunUntil([&] { return c.ai->isInTrigger; }, 5.0f));
  const float limit = c.physics->carSettings.forwardSpeedLimit;
  const float speed = c.physics->Speed();
  // The speed has to lie well inside the 80 to 120 band, or the 0.6 expected further down would
  // not apply.
  ASSERT_NEAR(speed, 100.0f, 2.0f);
  EXPECT_FLOAT_EQ(c.ai->steerInputAI, speed / limit * 0.9f) << "no speed or road factor yet";
  EXPECT_TRUE(c.ai->canTriggerStay);
  EXPECT_FLOAT_EQ(c.ai->targetAngle, 90.0f);
  EXPECT_FALSE(c.ai->isMovingLeft);
  EXPECT_EQ(c.ai->tat.Get(), turn);
  // The first stay step applies the factors: 0.6 between 80 and 120 km/h, road factor 1.
  const int64_t steps = world.StepCount();
  ASSERT_TRUE(RunUntil([&] { return world.StepCount() > steps; }, 0.1f));
  EXPECT_FLOAT_EQ(c.ai->speedFactor, 0.6f);
  EXPECT_NEAR(c.ai->steerInputAI, c.physics->Speed() / limit * 0.9f * 0.6f, 1e-5f);
  // The steering sent to the vehicle is the sum of the marker's assist and the driver's own
  // correction.
  EXPECT_NEAR(c.physics->input.steer, c.ai->steerInputAI + c.ai->steerInputUser, 0.02f);
}

// The marker reaches from z 10 to 110 and 100 m to either side, large enough for the car to finish
// its right turn while still inside. This lets the test see the release and the exit as two
// separate events. No hold is used, since the car has to steer itself.
TEST_F(AiDriverTest, TheReleaseSnapsTheHeadingAndLeavingTheMarkerEndsTheAssist) {
  OneCar({0.0f, 0.0f, 0.0f}, 0.0f, [&](Scene& s) {
    Object& marker = Box(s, "Marker", "Untagged", {0.0f, 2.0f, 60.0f}, {200.0f, 6.0f, 100.0f});
    auto& turn = marker.AddComponent<TurnAngleTrigger>();
    turn.steerAmount = 1.0f;
    turn.targetAngle = 90.0f;
  });
  ASSERT_TRUE(RunUntil([&] { return c.ai->isInTrigger; }, 10.0f));
  // The car turns right under the assist until its heading passes 90 and is snapped onto it.
  ASSERT_TRUE(RunUntil([&] { return !c.ai->canTriggerStay && c.ai->isInTrigger; }, 15.0f));
  EXPECT_NEAR(Yaw(), 90.0f, 0.01f);
  EXPECT_FLOAT_EQ(c.ai->steerInputAI, 0.0f);
  // After the snap the car heads along +x and leaves through the marker's side.
  ASSERT_TRUE(RunUntil([&] { return !c.ai->isInTrigger; }, 15.0f));
  EXPECT_FLOAT_EQ(c.ai->steerInputAI, 0.0f);
  EXPECT_FALSE(c.ai->canTriggerStay);
  Run(3.0f);
  EXPECT_NEAR(Yaw(), 90.0f, 1.0f) << "it keeps the new heading";
  EXPECT_GT(c.physics->Speed(), 50.0f);
}

TEST_F(AiDriverTest, TheSurfaceProbeInsideAMarkerReadsVergesAndTurnSurfaces) {
  OneCar({0.0f, 0.0f, 0.0f}, 0.0f, [&](Scene& s) {
    Object& marker = Box(s, "Marker", "Untagged", {0.0f, 2.0f, 0.0f}, {30.0f, 6.0f, 30.0f});
    auto& turn = marker.AddComponent<TurnAngleTrigger>();
    turn.steerAmount = 0.5f;
    turn.targetAngle = 90.0f;
  });
  Object* road = GetScene().Find("Road");
  ASSERT_NE(road, nullptr);
  // The car stands still while the road beneath it is given new tags and names, so each row
  // changes only what the probe reads.
  Hold(0.0f);
  ASSERT_TRUE(RunUntil([&] { return c.ai->isInTrigger; }, 1.0f));
  struct Case {
    const char* tag;
    const char* name;
    bool onGrass;
    float steer;
    float roadFactor;
  };
  // The rows depend on their order. The road factor of 1.2 is set by the first row and carried
  // through the others, and the grass flag set by grassLower is still up in the Sand row, which
  // leaves it alone. grassUpper then clears it.
  const Case cases[] = {
      {"TurnUpper", "Road", false, 0.0f, 1.2f},    // the upper surface steers 1.2 times
      {"Grass", "grassLower", true, -1.0f, 1.2f},  // back from the lower strip
      {"Sand", "Dune", true, 0.0f, 1.2f},          // another verge changes nothing
      {"Snow", "grassUpper", false, 1.0f, 1.2f},   // back from the upper strip
      {"Road", "Road", false, 0.0f, 1.2f},         // the road: no correction
  };
  for (const Case& k : cases) {
    road->SetTag(k.tag);
    road->SetName(k.name);
    Frames(3);
    EXPECT_EQ(c.ai->isOnGrass, k.onGrass) << k.tag << " " << k.name;
    EXPECT_FLOAT_EQ(c.ai->steerInputUser, k.steer) << k.tag << " " << k.name;
    EXPECT_FLOAT_EQ(c.ai->roadFactor, k.roadFactor) << k.tag << " " << k.name;
  }
  // On the lower strip the assist gives nothing, and reaching a turn surface from it snaps the
  // heading onto the marker's.
  road->SetTag("Grass");
  road->SetName("grassLower");
  Frames(3);
  EXPECT_FLOAT_EQ(c.ai->steerInputAI, 0.0f);
  // The heading is still 0 here, which shows that the 90 read after the next change comes from the
  // snap.
  EXPECT_NEAR(DeltaAngle(Yaw(), 0.0f), 0.0f, 0.5f);
  road->SetTag("TurnLower");
  Frames(1);
  EXPECT_NEAR(Yaw(), 90.0f, 0.01f);
  EXPECT_FLOAT_EQ(c.ai->roadFactor, 1.0f);
}

// The two runs are 400 m apart, so neither car meets the other's hurdle. A left hurdle is passed
// on the +x side and a right one on the -x side.
TEST_F(AiDriverTest, SteersAroundAHurdleAndBackOntoItsLane) {
  for (const char* tag : {"LeftHurdle", "RightHurdle"}) {
    SCOPED_TRACE(tag);
    const float x = std::string(tag) == "LeftHurdle" ? -200.0f : 200.0f;
    OneCar({x, 0.0f, 0.0f}, 0.0f, [&](Scene& s) {
      Box(s, std::string(tag), tag, {x, 0.75f, 70.0f}, {2.5f, 1.5f, 1.0f}, 0.0f, true);
    });
    bool swerved = false;
    bool hit = false;
    // Swerving and touching may last only a few frames, so both are latched on each check instead
    // of being read at the end. The run stops 40 m beyond the hurdle.
    ASSERT_TRUE(RunUntil(
        [&] {
          swerved = swerved || std::fabs(c.ai->steerInputUser) >= 0.5f;
          hit = hit || c.collisionFx->IsPlaying() || c.ai->isInCollisionState;
          return Pos().z > 110.0f;
        },
        20.0f));
    EXPECT_TRUE(swerved);
    EXPECT_FALSE(hit) << "it never touched the hurdle";
    // The sideways offset is measured from the lane the car started in. The hurdle is 2.5 m wide,
    // so 1.5 m puts the car's centre beyond its edge.
    const float side = Pos().x - x;
    EXPECT_TRUE(std::string(tag) == "LeftHurdle" ? side > 1.5f : side < -1.5f) << side;
    Run(4.0f);
    EXPECT_NEAR(DeltaAngle(Yaw(), 0.0f), 0.0f, 3.0f) << "back on its heading";
    EXPECT_GT(c.physics->Speed(), 40.0f);
  }
}

// The expected distance at first braking runs from centre to centre: 1.9 m to the front of the
// car, 20 m of ray, and half the length of the parked car.
TEST_F(AiDriverTest, BrakesBehindACarStandsAndDrivesOnWhenTheWayIsClear) {
  Object* parked = nullptr;
  OneCar({0.0f, 0.0f, 0.0f}, 0.0f, [&](Scene& s) {
    parked = &Box(s, "Parked", "Opponent", {0.0f, 0.8f, 45.0f}, kCarSize, 0.0f, true);
  });
  ASSERT_TRUE(RunUntil([&] { return c.physics->input.backwardAcceleration == 1.0f; }, 10.0f));
  // Seen at the ray's reach: 20 m from the front of the car to the back of the parked one.
  EXPECT_NEAR(45.0f - Pos().z, 20.0f + 1.9f + kCarSize.z / 2.0f, 1.5f);
  EXPECT_FLOAT_EQ(c.physics->input.throttle, 0.0f);
  ASSERT_TRUE(RunUntil([&] { return c.physics->Speed() < 1.0f; }, 5.0f));
  Run(1.0f);
  // Two cars of kCarSize would touch with their centres one car length apart, so this asks for a
  // gap of at least a metre.
  EXPECT_LT(Pos().z, 45.0f - kCarSize.z - 1.0f) << "stopped short of it";
  EXPECT_FALSE(c.collisionFx->IsPlaying()) << "never touched it";
  // Backward acceleration serves as the brake while the car rolls and would reverse it once
  // stopped, so it has to return to 0 at a standstill.
  EXPECT_FLOAT_EQ(c.physics->input.backwardAcceleration, 0.0f) << "standing, not reversing";
  EXPECT_GT(c.physics->ForwardSpeed(), -1.0f);
  parked->SetActive(false);
  Frames(2);
  EXPECT_FLOAT_EQ(c.physics->input.throttle, 0.5f) << "the way is clear";
  EXPECT_TRUE(RunUntil([&] { return c.physics->Speed() > 30.0f; }, 5.0f));
  Run(2.0f);
  EXPECT_GT(Pos().z, 45.0f);
  EXPECT_FLOAT_EQ(c.physics->input.backwardAcceleration, 0.0f);
}

TEST_F(AiDriverTest, SideRaysSteerAwayFromWhatIsBeside) {
  struct Case {
    float wallX;  // metres beside the car's centre; 0 for none
    float steer;
  };
  const Case cases[] = {{-3.0f, 0.5f}, {3.0f, -0.5f}};
  float x = -300.0f;
  for (const Case& k : cases) {
    // Cars are placed 100 m apart, at -200 and then -100, to keep each one beside its own wall
    // only.
    x += 100.0f;
    OneCar({x, 0.0f, 0.0f}, 0.0f, [&](Scene& s) {
      Box(s, "Wall", "Wall", {x + k.wallX, 1.0f, 0.0f}, {0.5f, 2.0f, 20.0f}, 0.0f, true);
    });
    Hold(0.0f);
    Frames(2);
    // Positive steering is to the right: a wall 3 m to the left gives +0.5, and one to the right
    // gives -0.5.
    EXPECT_FLOAT_EQ(c.ai->steerInputUser, k.steer) << k.wallX;
    // No marker is involved, so the driver's correction is the whole of the steering.
    EXPECT_FLOAT_EQ(c.physics->input.steer, k.steer);
  }
}

// The boxes stand more than 50 m away and are never really touched. Contacts are handed straight
// to the collision handler, so the test chooses both the object hit and the speed at that moment.
TEST_F(AiDriverTest, CollisionEffectsAndTheHurdleSpinThreshold) {
  Object* hurdle = nullptr;
  Object* road = nullptr;
  Object* grass = nullptr;
  Object* wall = nullptr;
  OneCar({0.0f, 0.0f, 0.0f}, 0.0f, [&](Scene& s) {
    hurdle = &Box(s, "Hurdle", "LeftHurdle", {50.0f, 0.5f, 50.0f}, Vec3(1.0f), 0.0f, true);
    road = &Box(s, "Ramp", "Road", {60.0f, 0.5f, 50.0f}, Vec3(1.0f), 0.0f, true);
    grass = &Box(s, "Verge", "Grass", {70.0f, 0.5f, 50.0f}, Vec3(1.0f), 0.0f, true);
    wall = &Box(s, "Wall", "Wall", {80.0f, 0.5f, 50.0f}, Vec3(1.0f), 0.0f, true);
  });
  Hold(0.0f);
  Frames(3);
  auto collide = [&](Object& other) {
    // The effect is stopped first, so that IsPlaying tells about this hit and not an earlier one.
    c.collisionFx->Stop(true);
    c.ai->OnCollisionEnter(Contact(*other.GetComponent<Collider>(), {1.0f, 2.0f, 3.0f}));
    return c.collisionFx->IsPlaying();
  };
  EXPECT_FALSE(collide(*road)) << "road plays no effect";
  EXPECT_FALSE(collide(*grass));
  EXPECT_TRUE(collide(*wall));
  EXPECT_EQ(c.collisionFx->GetTransform().Position(), Vec3(1.0f, 2.0f, 3.0f));

  // Speed exactly 50 km/h: the body's velocity chosen so the component reads 50.0 exactly.
  auto kmh = [](float v) { return glm::length(Vec3(0.0f, 0.0f, v)) * 3.6f; };
  // 50 / 3.6 in float need not multiply back to exactly 50, so the loops below nudge the value by
  // single float steps until the same arithmetic reads 50. The ASSERT_EQ on the component's speed
  // confirms that it worked.
  float mps = 50.0f * kKmh;
  while (kmh(mps) < 50.0f) mps = std::nextafter(mps, 100.0f);
  while (kmh(mps) > 50.0f) mps = std::nextafter(mps, 0.0f);
  hold->velocity = {0.0f, 0.0f, mps};
  // With the hold released and gravity off, the velocity set by hand is not overwritten or pulled
  // down during the step.
  hold->holding = false;
  c.car->GetComponent<Rigidbody>()->SetUseGravity(false);
  // The order matters: set the velocity, let one physics step pass so the component reads the new
  // speed, then deliver the hit.
  auto speedThenHit = [&](float v) {
    c.car->GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, v});
    const int64_t steps = world.StepCount();
    RunUntil([&] { return world.StepCount() > steps; }, 0.1f);
    const float read = c.physics->Speed();
    collide(*hurdle);
    return read;
  };
  ASSERT_EQ(speedThenHit(mps), 50.0f);
  Frames(1);
  EXPECT_FALSE(c.ai->isInCollisionState) << "exactly 50 does not spin";
  // Two percent more gives 51 km/h, just over the threshold.
  EXPECT_GT(speedThenHit(mps * 1.02f), 50.0f);
  Frames(1);
  EXPECT_TRUE(c.ai->isInCollisionState) << "above 50 it does";
}

// The body turns 360 degrees in 30 steps, 12 a step on average. The first step runs as the routine
// starts, so 14 frames make 15 steps and 29 frames make all 30. The frame after that ends the spin
// and restores the car.
TEST_F(AiDriverTest, TheHurdleSpinSlidesAsideAndTurnsTheBodyInThirtyFrames) {
  for (bool right : {false, true}) {
    SCOPED_TRACE(right);
    OneCar({right ? 100.0f : -100.0f, 0.0f, 0.0f}, 0.0f);
    Hold(0.0f);
    Frames(3);
    // The hold is released before the spin, which moves the car itself.
    hold->holding = false;
    const Vec3 from = Pos();
    // A spin to the right slides the car 10 m to the left and 10 m ahead; the other one mirrors
    // it.
    const Vec3 spinPoint = from + Vec3(right ? -10.0f : 10.0f, 0.0f, 10.0f);
    c.ai->StartRoutine(c.ai->Spin(right));
    EXPECT_TRUE(c.ai->isInCollisionState);
    EXPECT_TRUE(c.car->GetComponent<Rigidbody>()->IsKinematic());
    EXPECT_EQ(c.hitMovePos->Parent(), nullptr) << "the spin point stays put in the world";
    Frames(14);
    // The body's yaw is taken relative to the car's, and its size only, since half a turn may read
    // as 180 or -180.
    EXPECT_NEAR(std::fabs(DeltaAngle(c.body->GetTransform().EulerAngles().y, Yaw())), 180.0f, 0.1f)
        << "half way round after 15 steps";
    Frames(15);
    EXPECT_TRUE(c.ai->isInCollisionState) << "one step a frame";
    EXPECT_NEAR(glm::distance(Pos(), spinPoint), 0.0f, 0.05f);
    Frames(1);
    EXPECT_FALSE(c.ai->isInCollisionState);
    EXPECT_FALSE(c.car->GetComponent<Rigidbody>()->IsKinematic());
    // The spin point goes back under the car, ready to move with it until another spin.
    EXPECT_EQ(c.hitMovePos->Parent(), c.car);
    EXPECT_NEAR(DeltaAngle(c.body->GetTransform().EulerAngles().y, Yaw()), 0.0f, 0.1f)
        << "a full turn";
  }
}

// Three checkpoints form a ring, 0 to 1 to 2 and back to 0. The first pass of checkpoint 0 only
// starts the count; a lap is added each time the car returns to it in order, so 1, 2, 0 makes one
// lap.
TEST_F(AiDriverTest, CountsLapsAndParksAfterTheLast) {
  std::vector<Object*> cps;
  OneCar({0.0f, 0.0f, 0.0f}, 0.0f, [&](Scene& s) {
    Object& root = s.CreateObject("CheckPoints");
    for (int i = 0; i < 3; ++i)
      cps.push_back(&Box(s, fmt::format("CP{}", i), "LapCheckPoint",
                         {500.0f + 10.0f * float(i), 0.0f, 0.0f}, Vec3(1.0f), 0.0f, false, &root));
    // Links are set in a second loop because each one needs a box that may not exist yet in the
    // first.
    for (int i = 0; i < 3; ++i)
      cps[size_t(i)]->AddComponent<LapTriggerScript>().nextTrigger = cps[size_t((i + 1) % 3)];
    gm->trackInfo = &s.CreateObject("Track").AddComponent<TrackInfo>();
    gm->trackInfo->checkPoints = &root;
  });
  gm->totalLaps = 2;
  Hold(0.0f);
  Frames(2);
  // The checkpoints stand 500 m away, so passes happen only through this direct call.
  auto pass = [&](int i) { c.ai->OnTriggerEnter(*cps[size_t(i)]->GetComponent<Collider>()); };
  pass(0);
  EXPECT_EQ(c.ai->checkPointCounter, 0) << "the start line";
  pass(2);
  EXPECT_EQ(c.ai->checkPointCounter, 0) << "out of order: only the recovery point moves";
  EXPECT_EQ(c.ai->nextLapTrigger, cps[1]);
  for (int i : {1, 2, 0}) pass(i);
  EXPECT_EQ(c.ai->currentLap, 1);
  EXPECT_EQ(c.ai->checkPointCounter, 0);
  EXPECT_TRUE(c.physics->Enabled());
  for (int i : {1, 2, 0}) pass(i);
  EXPECT_EQ(c.ai->currentLap, 2);
  EXPECT_FALSE(c.physics->Enabled()) << "parked after the last lap";
  EXPECT_FLOAT_EQ(c.physics->Body().Drag(), RaceLaps::kParkedDrag);
  // The throttle is cleared so that the 0.5 read afterwards must have been written after parking.
  c.physics->input.throttle = 0.0f;
  Frames(2);
  EXPECT_FLOAT_EQ(c.physics->input.throttle, 0.5f) << "the driver keeps writing";
}

// Both extremes are checked over many cycles: a scale that crept by a little each cycle would end
// up outside base plus or minus 0.015.
TEST_F(AiDriverTest, TheBodyBouncesWithinItsRangeWithoutDrifting) {
  OneCar();
  const float base = c.body->GetTransform().LocalScale().y;
  float top = base;
  float bottom = base;
  for (int i = 0; i < 600; ++i) {  // ten seconds, about twenty cycles
    Frames(1);
    top = std::max(top, c.body->GetTransform().LocalScale().y);
    bottom = std::min(bottom, c.body->GetTransform().LocalScale().y);
  }
  EXPECT_NEAR(top, base + 0.015f, 1e-4f);
  EXPECT_NEAR(bottom, base - 0.015f, 1e-4f);
}

TEST_F(AiDriverTest, TheLighterControllerCountsLapsOnceSetUpFromTheTrack) {
  std::vector<Object*> cps;
  AICarController* lite = nullptr;
  VehiclePhysics* physics = nullptr;
  Build([&](Scene& s) {
    Object& root = s.CreateObject("CheckPoints");
    for (int i = 0; i < 2; ++i)
      cps.push_back(&Box(s, fmt::format("CP{}", i), "LapCheckPoint",
                         {500.0f + 10.0f * float(i), 0.0f, 0.0f}, Vec3(1.0f), 0.0f, false, &root));
    // Two checkpoints pointing at each other make the shortest ring in which one can be out of
    // order.
    cps[0]->AddComponent<LapTriggerScript>().nextTrigger = cps[1];
    cps[1]->AddComponent<LapTriggerScript>().nextTrigger = cps[0];
    gm->trackInfo = &s.CreateObject("Track").AddComponent<TrackInfo>();
    gm->trackInfo->checkPoints = &root;
    // This car is put together by hand with only a collider, a Body child and the vehicle physics,
    // and the controller has to find its body without being given it.
    Object& car = s.CreateObject("Lite");
    car.GetTransform().SetPosition({0.0f, kCarHeight, 0.0f});
    car.AddComponent<BoxCollider>(kCarSize);
    s.CreateObject("Body", &car);
    physics = &car.AddComponent<VehiclePhysics>();
    lite = &car.AddComponent<AICarController>();
  });
  gm->totalLaps = 1;
  Frames(2);
  EXPECT_EQ(lite->totalCheckPoints, 2);
  EXPECT_EQ(lite->nextLapTrigger, cps[0]);
  EXPECT_NE(lite->body, nullptr);
  auto pass = [&](int i) { lite->OnTriggerEnter(*cps[size_t(i)]->GetComponent<Collider>()); };
  // Checkpoint 0 is expected first, so this pass leaves the counter at -1. The passes of 0 and 1
  // then bring it to 1, and the return to 0 completes the single lap and parks the car.
  pass(1);
  EXPECT_EQ(lite->checkPointCounter, -1) << "not the expected one";
  pass(0);
  pass(1);
  EXPECT_EQ(lite->checkPointCounter, 1);
  EXPECT_TRUE(physics->Enabled());
  pass(0);
  EXPECT_EQ(lite->currentLap, 1);
  EXPECT_FALSE(physics->Enabled());
  EXPECT_FLOAT_EQ(physics->Body().Drag(), RaceLaps::kParkedDrag);
}

}  // namespace
}  // namespace sr::test
