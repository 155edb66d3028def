// The player's vehicle controller: keyboard edges, the time-scale key, the turn assist (rule
// table, speed and road factors, grass, release, exit, the settings switch), the pedals during
// the hurdle spin, the body bounce and the start-up display.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "gameplay/game_manager.h"
#include "gameplay/turn_angle_trigger.h"
#include "platform/vehicle_physics.h"
#include "saved/saved_keys.h"
#include "tests/vehicles/driving_fixture.h"
#include "vehicles/m_vehicle_controller.h"
#include "vehicles/turn_assist.h"

namespace sr::test {
namespace {

using Decision = TurnAssist::Decision;

// ---- The rules on their own ---------------------------------------------------------------------

TEST(DrivingTurnAssistRule, ReleaseTableByDirectionTargetAndHeading) {
  // One line of the release table: the turn's direction, the marker's target heading, the car's
  // heading in degrees, and the decision the rule must give.
  struct Row {
    bool left;
    float target;
    float yaw;
    Decision want;
  };
  // The samples sit on and beside the edges of each release range. A left turn to 270 releases at
  // 91 and 269 but stays at 90 and 270, so both ends are open. A left turn to 0 is the odd one
  // out: it releases at 270 and at 0 itself, while a right turn to 0 stays at 0 and releases only
  // from the samples between 0 and 90.
  const Row rows[] = {
      {true, 0, 0, Decision::Release},      {true, 0, 270, Decision::Release},
      {true, 0, 300, Decision::Release},    {true, 0, 10, Decision::Stay},
      {true, 0, 269.9f, Decision::Stay},    {true, 90, 89.9f, Decision::Release},
      {true, 90, 90, Decision::Stay},       {true, 90, 200, Decision::Stay},
      {true, 180, 179, Decision::Release},  {true, 180, 180, Decision::Stay},
      {true, 270, 91, Decision::Release},   {true, 270, 269, Decision::Release},
      {true, 270, 90, Decision::Stay},      {true, 270, 270, Decision::Stay},
      {true, 270, 300, Decision::Stay},     {false, 0, 0, Decision::Stay},
      {false, 0, 1, Decision::Release},     {false, 0, 89, Decision::Release},
      {false, 0, 90, Decision::Stay},       {false, 0, 300, Decision::Stay},
      {false, 90, 91, Decision::Release},   {false, 90, 90, Decision::Stay},
      {false, 90, 180, Decision::Stay},     {false, 180, 181, Decision::Release},
      {false, 180, 180, Decision::Stay},    {false, 180, 270, Decision::Stay},
      {false, 270, 271, Decision::Release}, {false, 270, 270, Decision::Stay},
      {false, 270, 10, Decision::Stay},
  };
  // EXPECT rather than ASSERT keeps the loop going, so one run shows every row that disagrees; the
  // streamed text names the row.
  for (const Row& r : rows)
    EXPECT_EQ(TurnAssist::Rule(r.left, r.target, r.yaw), r.want)
        << (r.left ? "left" : "right") << " to " << r.target << " at " << r.yaw;
  // A target that is not a compass heading neither releases nor lets the law run.
  for (bool left : {true, false})
    for (float yaw : {0.0f, 30.0f, 45.0f, 100.0f, 200.0f, 300.0f, 359.9f})
      EXPECT_EQ(TurnAssist::Rule(left, 45.0f, yaw), Decision::Neither) << yaw;
}

// The speed factor is a step function whose boundaries belong to the faster band: 79.99 km/h still
// gives 0.5, while exactly 80 gives 0.6 and exactly 120 gives 1.0.
TEST(DrivingTurnAssistRule, SpeedFactorsAndSteering) {
  const std::pair<float, float> factors[] = {{0, 0.5f},       {79.99f, 0.5f}, {80, 0.6f},
                                             {119.99f, 0.6f}, {120, 1.0f},    {400, 1.0f}};
  for (auto [speed, want] : factors) EXPECT_FLOAT_EQ(TurnAssist::SpeedFactor(speed), want) << speed;
  // The arguments are speed, speed limit, marker amount, speed factor and road factor. Here 90 /
  // 180 = 0.5, times -0.5 is -0.25, times 0.6 is -0.15, times 1.2 is -0.18. The sign comes from
  // the marker amount, negative for left.
  EXPECT_FLOAT_EQ(TurnAssist::Steer(90, 180, -0.5f, 0.6f, 1.2f), -0.18f);
  EXPECT_EQ(TurnAssist::Steer(0, 180, -0.5f, 0.5f, 1.0f), 0.0f);  // standing still: no assist
  EXPECT_EQ(TurnAssist::Steer(90, 0, -0.5f, 0.6f, 1.0f), 0.0f);   // no speed limit set
}

// ---- The controller on a car --------------------------------------------------------------------

class DrivingControllerTest : public DrivingTest {
 protected:
  // Lays the ground before the car and takes no physics step, so a test can still add markers,
  // clear fields or write settings before the controller sees its first frame.
  void Build(std::string groundTag = "Road", std::string groundName = "Ground", float yaw = 0.0f) {
    Ground(std::move(groundTag), std::move(groundName));
    car = MakeCar({0.0f, 0.7f, 0.0f}, yaw);
  }
  // Valid only after Build or a direct MakeCar has filled `car`; before that the pointer is null.
  M_VehicleController& C() { return *car.controller; }
  float Yaw() const { return car.root->GetTransform().EulerAngles().y; }
  // Replaces the whole rotation, so pitch and roll are cleared along with the heading change. The
  // velocity is left alone; Drive re-aims it along the new heading on its next step.
  void TurnTo(float yaw) { car.root->GetTransform().SetEulerAngles({0.0f, yaw, 0.0f}); }
  /// Physics steps at a steady speed.
  void Drive(float kmh, int steps) {
    for (int i = 0; i < steps; ++i) {
      // The speed is set again before each step, because the physics would otherwise change it
      // between steps and the expected steering depends on the exact value.
      SetSpeed(car, kmh);
      Step();
    }
  }

  PlayerCar car;
};

// Steering follows key edges, not held keys: each press sets half lock to its side and each
// release sets zero, whatever else is held. The frames of a case run in order on the same car, and
// each case ends with its keys up and the steering at zero, ready for the next.
TEST_F(DrivingControllerTest, KeyboardSteersOnEdgesAndTheLastEdgeWins) {
  Build();
  Step();
  struct Frame {
    // Key changes queued ahead of the frame, true for down. Two entries in one frame arrive
    // together, which is how the order of the edge tests shows.
    std::vector<std::pair<Key, bool>> keys;
    float touch;  // a CarSteer call before the frame, when not NaN
    float want;
  };
  // NaN compares unequal even to itself, so the check below has to be std::isnan and not ==.
  const float none = NAN;
  const std::vector<std::pair<const char*, std::vector<Frame>>> cases = {
      {"left and right going down together",
       {{{{Key::Left, true}, {Key::Right, true}}, none, 0.5f},
        {{{Key::Left, false}, {Key::Right, false}}, none, 0.0f}}},
      {"A let go while right is held",
       {{{{Key::A, true}}, none, -0.5f},
        {{{Key::Right, true}}, none, 0.5f},
        {{{Key::A, false}}, none, 0.0f},
        {{{Key::Right, false}}, none, 0.0f}}},
      {"a held key does not re-apply",
       {{{{Key::D, true}}, none, 0.5f},
        {{}, -1.0f, -0.5f},
        {{}, none, -0.5f},
        {{{Key::D, false}}, none, 0.0f}}},
      // Right's edges are tested after left's, so letting go of right in the frame left goes
      // down leaves the car straight.
      {"right let go as left goes down",
       {{{{Key::Right, true}}, none, 0.5f},
        {{{Key::Right, false}, {Key::Left, true}}, none, 0.0f},
        {{{Key::Left, false}}, none, 0.0f}}},
  };
  for (const auto& [name, frames] : cases) {
    SCOPED_TRACE(name);
    for (const Frame& f : frames) {
      for (auto [key, down] : f.keys) down ? KeyDown(key) : KeyUp(key);
      // CarSteer stands in for a touch control. Its argument is scaled by currentSteerInputUser,
      // 0.5 by default, so -1 becomes -0.5. In the held-key case this value must outlive the next
      // frame although D is still down.
      if (!std::isnan(f.touch)) C().CarSteer(f.touch);
      Step();
      EXPECT_FLOAT_EQ(C().steerInputUser, f.want);
      // Outside a marker the physics steers by the player's share alone.
      EXPECT_FLOAT_EQ(car.physics->input.steer, f.want + C().steerInputAI);
    }
  }
}

// The results fit 1.7 minus the current scale: 1.0 becomes 0.7, 0.7 becomes 1.0, and a paused 0
// becomes 1.7. The key therefore also works while the game is paused, and ends the pause.
TEST_F(DrivingControllerTest, KeyPTogglesTheTimeScale) {
  Build();
  Time& time = engine.GetTime();
  // Press and release get a step each, so every call produces a fresh down edge for the
  // controller.
  auto pressP = [&] {
    KeyDown(Key::P);
    Step();
    KeyUp(Key::P);
    Step();
  };
  pressP();
  EXPECT_FLOAT_EQ(time.TimeScale(), 0.7f);
  pressP();
  EXPECT_FLOAT_EQ(time.TimeScale(), 1.0f);
  time.SetTimeScale(0.0f);  // paused
  pressP();
  EXPECT_FLOAT_EQ(time.TimeScale(), 1.7f);
}

// One drive through a marker: the tag given to the ground, the speed, and the two factors the
// controller should find for them.
struct LawCase {
  const char* surface;
  float kmh;
  float roadFactor;
  float speedFactor;
};

// GoogleTest finds this overload by argument-dependent lookup and prints it for a failing
// parameter instead of the raw bytes, so it has to stay in the same namespace as LawCase.
void PrintTo(const LawCase& c, std::ostream* out) {
  *out << c.surface << " at " << c.kmh << " km/h";
}

class DrivingTriggerLawTest : public DrivingControllerTest,
                              public ::testing::WithParamInterface<LawCase> {};

// Covers the two stages of the assist. Entering the marker stores the plain share, speed / limit *
// amount; only the following trigger-stay step multiplies in the speed and road factors. The order
// matters because the surface probe runs in the frame, after the entry has been handled.
TEST_P(DrivingTriggerLawTest, ArmsOnEnteringAMarkerThenSteersBySpeedAndRoad) {
  const LawCase& p = GetParam();
  Build(p.surface, "Road", 150.0f);
  // The box reaches 40 m to each side of the car's start, so the car is inside from the first step
  // and cannot drive out during the test. Heading 150 with a left target of 90 is a Stay in the
  // rule table, which keeps the assist running.
  Marker({0, 1, 0}, {80, 6, 80}, -0.5f, 90.0f, true);
  // Taken from the car's own settings, so the expected values follow the limit if it is changed.
  const float limit = car.physics->carSettings.forwardSpeedLimit;

  Drive(p.kmh, 1);  // enters: armed with the bare share, before any factor
  ASSERT_TRUE(C().isInTrigger);
  EXPECT_FLOAT_EQ(C().targetAngle, 90.0f);
  EXPECT_TRUE(C().isMovingLeft);
  EXPECT_TRUE(C().canTriggerStay);
  EXPECT_NEAR(C().steerInputAI, p.kmh / limit * -0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(C().roadFactor, p.roadFactor);  // the probe ran in the frame

  Drive(p.kmh, 1);  // a trigger-stay step
  EXPECT_FLOAT_EQ(C().speedFactor, p.speedFactor);
  // For TurnUpper at 130 km/h the factors are 1.0 and 1.2, so the second step steers 1.2 times the
  // entry share; for TurnLower at 50 km/h they are 0.5 and 1.0, which halves it.
  float want = p.kmh / limit * -0.5f * p.speedFactor * p.roadFactor;
  EXPECT_NEAR(C().steerInputAI, want, 1e-4f);
  EXPECT_NEAR(car.physics->input.steer, C().steerInputUser + want, 1e-4f);
}

// The suffix is built from tag and whole km/h, for example TurnLowerAt100. GoogleTest needs these
// names to be unique and made of letters, digits or underscores, so a new case must differ from
// the others in tag or whole speed.
INSTANTIATE_TEST_SUITE_P(Surfaces, DrivingTriggerLawTest,
                         ::testing::Values(LawCase{"TurnLower", 100.0f, 1.0f, 0.6f},
                                           LawCase{"TurnUpper", 130.0f, 1.2f, 1.0f},
                                           LawCase{"TurnLower", 50.0f, 1.0f, 0.5f},
                                           LawCase{"Road", 100.0f, 1.0f, 0.6f}),
                         [](const auto& info) {
                           return fmt::format("{}At{}", info.param.surface, int(info.param.kmh));
                         });

// The release does three things in one step: it sets the heading to exactly 90, stops the
// trigger-stay steering and clears the assist's share. The player's share is left as it was.
TEST_F(DrivingControllerTest, ReleaseSnapsTheHeadingOntoTheTarget) {
  Build("TurnLower", "Road", 150.0f);
  Marker({0, 1, 0}, {80, 6, 80}, -0.5f, 90.0f, true);
  // One step to enter and two of trigger stay, so the assist is really steering before the heading
  // is changed.
  Drive(100, 3);
  ASSERT_TRUE(C().canTriggerStay);
  ASSERT_NE(C().steerInputAI, 0.0f);

  // 85 is below the target of 90, which the left table answers with Release. The 5 degree
  // overshoot is taken back by the snap.
  TurnTo(85.0f);  // swung past the target
  Drive(100, 1);
  EXPECT_NEAR(Yaw(), 90.0f, 1e-3f);
  EXPECT_FALSE(C().canTriggerStay);
  EXPECT_EQ(C().steerInputAI, 0.0f);
  EXPECT_FLOAT_EQ(car.physics->input.steer, C().steerInputUser);
  EXPECT_TRUE(C().isInTrigger);  // the rule keeps running from the snapped heading
}

// On this strip the steering share is held at zero while the release rule still runs: heading 80
// is under the left target of 90, so the car is put on 90 even though nothing steered it there.
TEST_F(DrivingControllerTest, LowerGrassStripGivesNoAssistButStillSnaps) {
  Build("Grass", "grassLower", 150.0f);
  Marker({0, 1, 0}, {80, 6, 80}, -0.5f, 90.0f, true);
  Drive(100, 3);
  EXPECT_TRUE(C().isOnGrass);
  EXPECT_TRUE(C().canTriggerStay);
  EXPECT_EQ(C().steerInputAI, 0.0f);

  TurnTo(80.0f);
  Drive(100, 1);
  EXPECT_NEAR(Yaw(), 90.0f, 1e-3f);
}

// Both tag and name differ from the lower strip's. The share has to be below zero because the
// marker's amount is -0.5, which shows that the assist steers normally.
TEST_F(DrivingControllerTest, OtherGrassIsNotTheLowerStrip) {
  Build("Snow", "grassUpper", 150.0f);
  Marker({0, 1, 0}, {80, 6, 80}, -0.5f, 90.0f, true);
  Drive(100, 3);
  EXPECT_FALSE(C().isOnGrass);
  EXPECT_LT(C().steerInputAI, 0.0f);
}

// Target 45 makes the rule answer Neither at each of these headings, on both sides of the target.
// Neither leaves canTriggerStay untouched, so it keeps the value set on entry.
TEST_F(DrivingControllerTest, TargetThatIsNoCompassHeadingNeverReleases) {
  Build("TurnLower", "Road", 150.0f);
  Marker({0, 1, 0}, {80, 6, 80}, 0.5f, 45.0f, false);
  Drive(100, 2);
  for (float yaw : {50.0f, 30.0f, 10.0f, 300.0f, 200.0f}) {
    TurnTo(yaw);
    Drive(100, 1);
    EXPECT_NEAR(Yaw(), yaw, 0.5f);    // only the car's own turning, no snap
    EXPECT_TRUE(C().canTriggerStay);  // as armed
  }
}

// The exit handler does not ask which volume was left. Losing the coin clears the whole assist,
// the grass flag included, although the car is still well inside the marker.
TEST_F(DrivingControllerTest, LeavingAnyVolumeEndsTheAssist) {
  Build("Grass", "grassLower", 150.0f);
  Marker({0, 1, 0}, {80, 6, 80}, -0.5f, 90.0f, true);
  Object& coin = Volume("Coin", {0, 1, 0}, {2, 2, 2});
  // A value unlike the default of 0.5, so that the reset on exit can be seen.
  C().currentSteerInputUser = 0.8f;
  // Three steps at 100 km/h move the car about 1.7 m (27.8 m/s for 0.06 s). Its box reaches 2.1 m
  // back from the centre, so it still overlaps the coin at the start point.
  Drive(100, 3);
  ASSERT_TRUE(C().isInTrigger);
  ASSERT_TRUE(C().isOnGrass);

  // Moving the coin and not the car makes the coin's volume the only one that is left.
  coin.GetTransform().SetPosition({500, 1, 500});  // the car leaves the coin's volume
  Drive(100, 1);
  EXPECT_FALSE(C().isInTrigger);
  EXPECT_FALSE(C().canTriggerStay);
  EXPECT_FALSE(C().isOnGrass);
  EXPECT_EQ(C().steerInputAI, 0.0f);
  EXPECT_FLOAT_EQ(C().currentSteerInputUser, 0.5f);  // back to the default, not the scene's
}

TEST_F(DrivingControllerTest, AssistSwitchedOffInSettingsStaysIdle) {
  // Written before the car is built, so the controller finds the setting whenever it first reads
  // it.
  store->SetInt(std::string(keys::kSteeringAssist), 0);
  Build("TurnLower", "Road", 150.0f);
  Marker({0, 1, 0}, {80, 6, 80}, -0.5f, 90.0f, true);
  Drive(100, 3);
  EXPECT_FALSE(C().isInTrigger);
  EXPECT_FALSE(C().canTriggerStay);
  EXPECT_EQ(C().steerInputAI, 0.0f);
  // With the assist on, heading 80 would be snapped to 90. Staying within half a degree of 80
  // shows that the release is off as well as the steering.
  TurnTo(80.0f);
  Drive(100, 1);
  EXPECT_NEAR(Yaw(), 80.0f, 0.5f);
}

// Follows one spin from start to finish: the body is kinematic and the pedals are ignored while it
// lasts, the visual body makes a full turn as the root travels to its goal, and afterwards
// physics, spin target and pedals are as before.
TEST_F(DrivingControllerTest, PedalsAreDeadDuringTheHurdleSpin) {
  Build();
  Step(10);
  // Set by hand, as there is no marker here; the check after the spin expects it unchanged.
  C().isInTrigger = true;  // remembered over the spin
  const Vec3 start = car.root->GetTransform().Position();
  // Worked out before the spin starts, since the root moves during it. The offset is 10 m to the
  // left and 10 m ahead, which gives the distance sqrt(200) = 14.142 checked below.
  const Vec3 aim = car.root->GetTransform().TransformPoint({-10.0f, 0.0f, 10.0f});
  C().StartRoutine(C().Spin(true));
  EXPECT_TRUE(C().isInCollisionState);
  EXPECT_TRUE(car.physics->Body().IsKinematic());
  EXPECT_EQ(car.hitMovePos->Parent(), nullptr);  // left behind in the world

  // No step is needed before reading the inputs back: the pedal calls themselves drop the value
  // while isInCollisionState is set.
  C().CarAccelForward(1.0f);
  C().CarAccelBack(1.0f);
  EXPECT_EQ(car.physics->input.forwardAcceleration, 0.0f);
  EXPECT_EQ(car.physics->input.backwardAcceleration, 0.0f);

  // Read after StartRoutine, which has already run the first 12 degree step. The loop therefore
  // sees about 348 degrees, and the check adds the missing 12.
  float turned = 0.0f, last = car.body->GetTransform().EulerAngles().y;
  int frames = 0;
  // The frame cap ends the loop if the spin never finishes; the ASSERT after it then reports that.
  while (C().isInCollisionState && frames < 200) {
    Step();
    float y = car.body->GetTransform().EulerAngles().y;
    // Summing signed shortest differences carries the count across the wrap at 360, where
    // subtracting the raw angles would jump by a full turn.
    turned += DeltaAngle(last, y);
    last = y;
    ++frames;
  }
  ASSERT_FALSE(C().isInCollisionState);
  EXPECT_NEAR(std::abs(turned) + 12.0f, 360.0f, 0.5f);  // the first step ran at the start
  EXPECT_NEAR(DeltaAngle(0.0f, last), 0.0f, 0.5f);      // a full turn
  Vec3 p = car.root->GetTransform().Position();
  // Only x and z are compared, so the car's height does not affect the distance.
  EXPECT_NEAR(glm::length(Vec2(p.x - start.x, p.z - start.z)), 14.142f, 0.05f);
  EXPECT_NEAR(glm::length(Vec2(p.x - aim.x, p.z - aim.z)), 0.0f, 0.05f);
  EXPECT_FALSE(car.physics->Body().IsKinematic());
  EXPECT_EQ(car.hitMovePos->Parent(), car.root);
  EXPECT_TRUE(C().isInTrigger);

  C().CarAccelForward(1.0f);
  EXPECT_EQ(car.physics->input.forwardAcceleration, 1.0f);
}

// Deactivating the root stops the routine five steps in, before its own ending can run. The car
// must still come back non-kinematic, out of the collision state and with its spin target
// attached; otherwise it would stay frozen with dead pedals.
TEST_F(DrivingControllerTest, SpinCutShortGivesTheCarBack) {
  Build();
  Step(2);
  C().StartRoutine(C().Spin(false));
  Step(5);
  car.root->SetActive(false);
  car.root->SetActive(true);
  EXPECT_FALSE(C().isInCollisionState);
  EXPECT_FALSE(car.physics->Body().IsKinematic());
  EXPECT_EQ(car.hitMovePos->Parent(), car.root);
}

TEST_F(DrivingControllerTest, BodyBouncePulsesAndReturns) {
  Build();
  // MakeCar leaves the controller's body pointer unset, so it is assigned before the bounce
  // starts.
  C().body = car.body;
  C().StartRoutine(C().BodyAnim());
  EXPECT_FLOAT_EQ(car.body->GetTransform().LocalScale().y, 1.005f);  // first step at once
  // Both start outside the range of the bounce, so the first sample replaces them.
  float lo = 2.0f, hi = 0.0f;
  for (int i = 0; i < 100; ++i) {  // 2 s: a little over four cycles
    Step();
    float y = car.body->GetTransform().LocalScale().y;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  EXPECT_NEAR(hi, 1.015f, 1e-4f);
  EXPECT_NEAR(lo, 0.985f, 1e-4f);
  EXPECT_NEAR(car.body->GetTransform().LocalScale().x, 1.0f, 1e-6f);
  // Still bouncing, and no drift: the height stays inside one pulse.
  EXPECT_GT(engine.Routines().CountFor(&C()), 0);
}

// The coin count has to be in the store, and GameManager::instance published, before the car's
// first step, because the start-up display reads both.
TEST_F(DrivingControllerTest, StartShowsTheCoinBalanceAndLapBannerHides) {
  store->SetInt(std::string(keys::kCoins), 1234);
  GameManager gm;  // only its published fields are read
  Object& hud = GetScene().CreateObject("HUD");
  Text& coins = GetScene().CreateObject("Coins", &hud).AddComponent<Text>();
  Text& lap = GetScene().CreateObject("Lap", &hud).AddComponent<Text>();
  gm.coinsText = &coins;
  gm.lapTextAnim = &lap;
  GameManager::instance = &gm;

  Ground();
  {
    // This scope spans the car and the sparkle, so coinParticle is assigned before the build step
    // ends and the controller finds it when it starts.
    Scene::BuildScope build(GetScene());
    car = MakeCar();
    Object& sparkle = GetScene().CreateObject("CoinSparkle", car.root);
    C().coinParticle = &sparkle.AddComponent<ParticleSystem>();
  }
  Step();
  EXPECT_EQ(C().coins, 1234);
  EXPECT_EQ(coins.GetText(), "1234");
  EXPECT_FALSE(C().coinParticle->GetObject().ActiveSelf());
  C().DisbaleLapTextAnim();
  EXPECT_FALSE(lap.GetObject().ActiveSelf());
  // `gm` is a local, so the global pointer must be cleared before it goes out of scope or later
  // tests would reach a dead object.
  GameManager::instance = nullptr;
}

TEST_F(DrivingControllerTest, DisablingLetsGoOfTheThrottle) {
  Build();
  Step();
  car.physics->input.throttle = 0.7f;
  // The throttle is cleared by the disabling itself; no step runs between this call and the check.
  C().SetEnabled(false);
  EXPECT_EQ(car.physics->input.throttle, 0.0f);
}

TEST_F(DrivingControllerTest, MissingProbeOriginIsReportedOnce) {
  Build("TurnLower", "Road", 150.0f);
  // Cleared before the first step, so no frame has probed with the valid pointer.
  C().rayCastPos = nullptr;
  Marker({0, 1, 0}, {80, 6, 80}, -0.5f, 90.0f, true);
  // Must exist before the drive, as it counts what is logged from here on. Five steps then have to
  // leave exactly one message.
  Log::Capture log;
  Drive(100, 5);
  EXPECT_EQ(
      log.Count("M_VehicleController on \"PlayerCar\": no rayCastPos, the surface probe is off"),
      1);
  EXPECT_TRUE(C().canTriggerStay);  // the rest of the assist still works
}

}  // namespace
}  // namespace sr::test
