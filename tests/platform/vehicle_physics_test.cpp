/*
 * Drives cars of the vehicle kit over flat ground, ramps and different surfaces and compares
 * speeds, gears, slip and pose with ranges. Each test writes the car's input fields and then steps
 * the world; a step is 0.02 seconds, which is how step counts turn into times. Most checks allow a
 * band, since the results come out of a simulation. The spin tests differ in that a routine owned
 * by another object moves the car, and they check that control of the body comes back. The surface
 * comparison builds a separate engine and world for each ground.
 */
#include <cmath>

#include "engine/core/math.h"
#include "engine/physics/raycast_hit.h"
#include "platform/ground_surface.h"
#include "tests/platform/vehicle_test_util.h"

namespace sr::test {
namespace {

float Up(const VehiclePhysics& car) {
  return (car.Body().Rotation() * kUp).y;
}

TEST_F(VehicleTest, ReachesHundredInAboutFourSecondsAndHoldsItsLimit) {
  VehiclePhysics& car = Car();
  car.carSettings.forwardSpeedLimit = 130.0f;
  Step(50);
  car.input.forwardAcceleration = 1.0f;
  // A `t100` of -1 means 100 was never reached, and it then fails the lower bound of 3 seconds.
  float t100 = -1.0f, top = 0.0f;
  for (int i = 1; i <= 1000; ++i) {
    Step();
    if (t100 < 0.0f && car.Speed() >= 100.0f) t100 = float(i) * 0.02f;
    // The first ten seconds are left out, so `top` is the speed held at the limit and not one
    // passed on the way up.
    if (i > 500) top = std::max(top, car.Speed());
  }
  EXPECT_GT(t100, 3.0f);
  EXPECT_LT(t100, 5.0f);
  EXPECT_LE(top, 130.5f);
  EXPECT_GT(top, 125.0f);
  EXPECT_GE(car.Gear(), 3);
  EXPECT_NEAR(car.Body().GetTransform().Position().x, 0.0f, 0.5f) << "straight on";
}

TEST_F(VehicleTest, BrakesStopItThenThePedalReverses) {
  VehiclePhysics& car = Car();
  car.input.forwardAcceleration = 1.0f;
  Step(300);
  ASSERT_GT(car.Speed(), 100.0f);
  car.input.forwardAcceleration = 0.0f;
  car.input.backwardAcceleration = 1.0f;
  float start = car.Body().Position().z;
  int steps = 0;
  // The loop ends just above zero because the same pedal goes on into reverse. The cap of 500
  // steps turns a car that never stops into a failed check instead of an endless loop.
  while (car.ForwardSpeed() > 0.5f && steps < 500) {
    Step();
    ++steps;
  }
  EXPECT_LT(steps * 0.02f, 4.5f);
  float distance = car.Body().Position().z - start;
  EXPECT_LT(distance, 70.0f);
  Step(200);
  EXPECT_EQ(car.Gear(), -1);
  EXPECT_LT(car.ForwardSpeed(), -20.0f);
  // The reverse limit is a positive number while ForwardSpeed() is negative backwards, hence the
  // minus sign.
  EXPECT_GT(car.ForwardSpeed(), -car.tuning.reverseSpeedLimit - 1.0f);
  // Let go: engine braking slows it to a standstill in neutral.
  car.input.backwardAcceleration = 0.0f;
  // Speed() has no sign, so it falls towards zero here although the car is rolling backwards.
  float released = car.Speed();
  Step(150);
  EXPECT_LT(car.Speed(), released - 8.0f);
  Step(600);
  EXPECT_NEAR(car.Speed(), 0.0f, 0.5f);
  EXPECT_EQ(car.Gear(), 0);
}

TEST_F(VehicleTest, SteeringLockEasesWithSpeed) {
  VehiclePhysics& car = Car();
  car.input.steer = 1.0f;
  Step(20);
  float standing = car.Wheel(0)->SteerAngle();
  EXPECT_NEAR(standing, car.tuning.maxSteerAngle, 0.5f);
  car.input.steer = 0.0f;
  car.input.forwardAcceleration = 1.0f;
  Step(250);
  // Steering is held straight during the run-up and applied for just 0.1 seconds, so the angle is
  // read while the car is still fast.
  car.input.steer = 1.0f;
  Step(5);
  EXPECT_LT(car.Wheel(0)->SteerAngle(), standing * 0.6f);
  EXPECT_GT(car.Body().GetTransform().EulerAngles().y, 0.0f) << "turning right";
}

TEST_F(VehicleTest, HandBrakeTurnSlidesTheRearSideways) {
  auto maxRearSlip = [&](bool handBrake) {
    // Both runs share one world and the first car stays in it, so the two start 200 metres apart.
    VehiclePhysics& car = Car({handBrake ? 100.0f : -100.0f, 0.7f, 0.0f});
    car.input.forwardAcceleration = 1.0f;
    while (car.Speed() < 70.0f) Step();
    // Both cars lift off the throttle at the same speed and steer alike, which leaves the hand
    // brake as the difference between the runs.
    car.input.forwardAcceleration = 0.0f;
    car.input.steer = 1.0f;
    car.input.handBrake = handBrake;
    float most = 0.0f;
    for (int i = 0; i < 60; ++i) {
      Step();
      // Wheels 2 and 3 are the rear pair. The sign of the slip depends on the direction of the
      // slide, so its size is compared, and a wheel in the air adds nothing.
      for (int w = 2; w < 4; ++w) {
        WheelHit hit;
        if (car.Wheel(w)->GetGroundHit(hit)) most = std::max(most, std::fabs(hit.sidewaysSlip));
      }
    }
    return most;
  };
  float plain = maxRearSlip(false);
  float drift = maxRearSlip(true);
  EXPECT_GT(drift, 0.4f) << "enough to leave skid marks";
  EXPECT_GT(drift, 2.0f * plain);
}

TEST_F(VehicleTest, JumpLandsOnALandingRampAndDrivesOn) {
  // A 15 degree kicker, a gap, and an 8 degree ramp down to the ground to land on.
  Object& kicker = GetScene().CreateObject("Kicker");
  // A negative angle about the right axis lifts the far end. The upper edge ends near z = 34.7 at
  // a height of about 1.8.
  kicker.GetTransform().SetPositionAndRotation({0.0f, 0.0f, 30.0f}, AngleAxis(-15.0f, kRight));
  kicker.AddComponent<BoxCollider>(Vec3(8.0f, 1.0f, 10.0f));
  Object& landing = GetScene().CreateObject("Landing");
  landing.GetTransform().SetPositionAndRotation({0.0f, -0.2f, 66.0f}, AngleAxis(8.0f, kRight));
  auto& landingCollider = landing.AddComponent<BoxCollider>(Vec3(8.0f, 1.0f, 24.0f));
  VehiclePhysics& car = Car();
  car.input.forwardAcceleration = 1.0f;
  bool airborne = false;
  Collider* touchedDown = nullptr;
  float highest = 0.0f, worstTilt = 1.0f;
  for (int i = 0; i < 400; ++i) {
    Step();
    highest = std::max(highest, car.Body().Position().y);
    // z = 36 is past the end of the kicker, so a hop on the way up does not count as the jump.
    if (car.Body().Position().z > 36.0f && car.GroundedWheels() == 0) airborne = true;
    // Keeps the first collider touched after the flight, which must later prove to be the landing
    // ramp and not the ground around it.
    if (airborne && !touchedDown && car.GroundedWheels() > 0) {
      WheelHit hit;
      for (int w = 0; w < 4 && !touchedDown; ++w)
        if (car.Wheel(w)->GetGroundHit(hit)) touchedDown = hit.collider;
    }
    if (touchedDown) worstTilt = std::min(worstTilt, Up(car));
    // The suspension tops never sink below the surface it drives on (the body would be in).
    RaycastHit below;
    // The ray starts five metres above the car and points down, so the car's layer is masked out;
    // otherwise it would hit the car first.
    if (world.Raycast(car.Body().Position() + kUp * 5.0f, -kUp, 20.0f, below,
                      ~LayerBit(kCarLayer))) {
      EXPECT_GT(car.Body().Position().y, below.point.y) << "step " << i;
    }
  }
  ASSERT_TRUE(airborne);
  EXPECT_GT(highest, 3.0f);
  EXPECT_EQ(touchedDown, &landingCollider);
  EXPECT_GT(worstTilt, 0.85f) << "lands on its wheels, no flip";
  EXPECT_EQ(car.GroundedWheels(), 4);
  EXPECT_GT(Up(car), 0.98f);
  EXPECT_GT(car.Speed(), 80.0f) << "and drives on";
}

TEST_F(VehicleTest, TenMetreDropLandsWithoutSinking) {
  // Cars normally start at 0.7, so 10.7 makes the drop ten metres.
  VehiclePhysics& car = Car({0.0f, 10.7f, 0.0f});
  float lowest = 20.0f;
  for (int i = 0; i < 200; ++i) {
    Step();
    // The lowest point over the whole landing is kept, since a car that sank and was pushed out
    // again would look fine at the end.
    lowest = std::min(lowest, car.Body().Position().y);
  }
  EXPECT_GT(lowest, 0.15f);
  EXPECT_EQ(car.GroundedWheels(), 4);
  EXPECT_GT(Up(car), 0.99f);
  EXPECT_LT(car.Speed(), 0.5f);
}

TEST_F(VehicleTest, NeverRightsItself) {
  // Starts on its roof. Throttle and steering are held to show that input does not turn it over
  // either.
  VehiclePhysics& car = Car({0.0f, 1.2f, 0.0f}, AngleAxis(180.0f, kForward));
  car.input.forwardAcceleration = 1.0f;
  car.input.steer = 1.0f;
  Step(200);
  EXPECT_LT(Up(car), -0.9f);
}

TEST_F(VehicleTest, BoostDrainsTheGaugeAndPushes) {
  // The cars are 20 metres apart and driven alike except for boost, so any lead is due to boost.
  VehiclePhysics& slow = Car({-10.0f, 0.7f, 0.0f});
  VehiclePhysics& fast = Car({10.0f, 0.7f, 0.0f});
  Step(20);
  slow.input.forwardAcceleration = fast.input.forwardAcceleration = 1.0f;
  fast.input.boost = true;
  Step(100);
  EXPECT_GT(fast.Speed(), slow.Speed() + 5.0f);
  // 100 steps are 2 seconds of drain from a full gauge of 100: a drain of 20 per second would
  // leave 60. The 50 steps that follow add one second of refill.
  EXPECT_NEAR(fast.BoostGauge(), 100.0f - 2.0f * fast.tuning.boostDrain, 1.0f);
  fast.input.boost = false;
  Step(50);
  EXPECT_NEAR(fast.BoostGauge(), 100.0f - 2.0f * fast.tuning.boostDrain + fast.tuning.boostRefill,
              1.0f);
}

/// Starts the car's spin the way the hurdle marker does: as its own routine.
class Marker : public Behaviour {
 public:
  // The routine belongs to the marker and not to the car, so it ends when the marker's object is
  // switched off.
  void Hit(VehiclePhysics& car, bool right) { StartRoutine(car.Spin(right)); }
};

TEST_F(VehicleTest, SpinRoutineTurnsTheCarAFullCircleAndGivesItBack) {
  VehiclePhysics& car = Car();
  auto& marker = GetScene().CreateObject("Hurdle").AddComponent<Marker>();
  Step(50);
  Vec3 start = car.Body().Position();
  // The point 10 to the left and 10 ahead, about 14.1 metres away. Only the length of the move is
  // compared with it, with the car's change in height left out.
  Vec3 aim = car.GetTransform().TransformPoint({-10.0f, 0.0f, 10.0f});
  float last = car.GetTransform().EulerAngles().y, turned = 0.0f;
  marker.Hit(car, true);
  // Checked before any frame has run: the spin must take over the body as soon as it is started.
  EXPECT_TRUE(car.Body().IsKinematic());
  for (int frame = 0; frame < 120; ++frame) {
    engine.Frame(1.0f / 60.0f);
    float yaw = car.GetTransform().EulerAngles().y;
    // The difference is taken across the wrap at 360, so going from 350 to 10 counts as 20.
    // Summing these gives a full circle although the yaw ends where it began.
    float d = DeltaAngle(last, yaw);
    EXPECT_GE(d, -1e-3f) << "only ever turns right";
    turned += d;
    last = yaw;
  }
  EXPECT_NEAR(turned, 360.0f, 0.5f);
  EXPECT_FALSE(car.Spinning());
  EXPECT_FALSE(car.Body().IsKinematic());
  Vec3 moved = car.Body().Position() - start;
  EXPECT_NEAR(glm::length(Vec3(moved.x, 0.0f, moved.z)), glm::length(aim - start), 0.5f);
}

TEST_F(VehicleTest, SpinStoppedFromOutsideGivesTheCarBack) {
  VehiclePhysics& car = Car();
  Object& hurdle = GetScene().CreateObject("Hurdle");
  auto& marker = hurdle.AddComponent<Marker>();
  Step(20);
  marker.Hit(car, false);
  // 0.1 seconds leaves the spin unfinished, so the car has to be given back by the routine being
  // stopped and not by its normal end.
  Step(5);
  ASSERT_TRUE(car.Body().IsKinematic());
  hurdle.SetActive(false);  // stops the marker's routines
  Step(20);
  EXPECT_FALSE(car.Spinning());
  EXPECT_FALSE(car.Body().IsKinematic());
}

// Off-road ground: grass, sand and snow hold a car well below its road speed whatever its
// power, and a car that rolls onto it slows; half on the verge it is still on the road.
TEST(VehicleGround, OffRoadHoldsTheCarBelowItsRoadSpeed) {
  struct Case {
    const char* name;
    SurfaceSettings ground;
  };
  const Case cases[] = {{"road", SurfaceSettings::Road()},
                        {"grass", SurfaceSettings::Grass()},
                        {"sand", SurfaceSettings::Sand()},
                        {"snow", SurfaceSettings::Snow()}};
  float top[4] = {};
  float coast[4] = {};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(cases[k].name);
    Engine engine;
    PhysicsWorld world;
    world.Install(engine);
    Scene& scene = engine.Scenes().Active();
    Object& ground = scene.CreateObject("Ground");
    ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<BoxCollider>(Vec3(4000.0f, 1.0f, 4000.0f));
    ground.AddComponent<GroundSurface>(cases[k].ground);
    VehiclePhysics* car = nullptr;
    {
      Scene::BuildScope build(scene);
      Object& o = scene.CreateObject("Car");
      // Starting at z = -1500 on a plate that reaches 2000 leaves 3500 metres ahead. Even at 180
      // km/h the 33 seconds of the run need no more than 1650.
      o.GetTransform().SetPosition({0.0f, 0.7f, -1500.0f});
      o.AddComponent<BoxCollider>(Vec3(1.8f, 0.9f, 4.2f)).SetCenter({0.0f, 0.35f, 0.0f});
      car = &o.AddComponent<VehiclePhysics>();
    }
    car->input.forwardAcceleration = 1.0f;
    for (int i = 0; i < 1500; ++i) engine.Frame(0.02f);
    top[k] = car->Speed();
    EXPECT_EQ(car->OffRoad(), cases[k].ground.offRoad);
    // Let go at 60 km/h (or the top speed if lower): metres rolled in 3 s.
    car->input.forwardAcceleration = 0.0f;
    const float start = car->Body().Position().z;
    for (int i = 0; i < 150; ++i) engine.Frame(0.02f);
    coast[k] = car->Body().Position().z - start;
    // The objects go while the physics world is still installed, and the world then leaves the
    // engine before both are destroyed at the end of the pass.
    scene.TearDown();
    world.Uninstall();
  }
  EXPECT_GT(top[0], 170.0f) << "the road's speed limit";
  for (int k = 1; k < 4; ++k) {
    EXPECT_LT(top[k], top[0] * 0.55f) << cases[k].name << " tops out at " << top[k];
    EXPECT_GT(top[k], 30.0f) << cases[k].name << " still drives";
    // Each car starts rolling from its own top speed, so the distance is divided by that speed to
    // make the surfaces comparable.
    EXPECT_LT(coast[k] / std::max(top[k], 1.0f), coast[0] / top[0] * 0.8f)
        << cases[k].name << " holds a rolling car back";
  }
  EXPECT_LT(top[2], top[1]) << "sand holds harder than grass";
}

TEST_F(VehicleTest, HalfOnTheVergeIsStillOnTheRoad) {
  // Grass to the right of x = 0.9, road to the left.
  Object& verge = GetScene().CreateObject("Verge");
  // The box is 20 wide, so its left edge lies at 10.9 - 10 = 0.9. Its top is at -0.45 + 0.5 =
  // 0.05, slightly above the road.
  verge.GetTransform().SetPosition({10.9f, -0.45f, 0.0f});
  verge.AddComponent<BoxCollider>(Vec3(20.0f, 1.0f, 2000.0f));
  verge.AddComponent<GroundSurface>(SurfaceSettings::Grass());
  // The car's centre is exactly on the edge, which puts the left wheels on the road and the right
  // ones on the grass.
  VehiclePhysics& onEdge = Car({0.9f, 0.7f, 0.0f});
  Step(30);
  ASSERT_EQ(onEdge.GroundedWheels(), 4);
  EXPECT_FALSE(onEdge.OffRoad());
  EXPECT_TRUE(onEdge.Ground(1).offRoad) << "the right wheels are on the grass";
  EXPECT_FALSE(onEdge.Ground(0).offRoad);
  VehiclePhysics& onGrass = Car({8.0f, 0.75f, 0.0f});
  Step(30);
  EXPECT_TRUE(onGrass.OffRoad());
  // The ground under a wheel changes that wheel's own friction settings, so the same front left
  // wheel differs between the two cars.
  EXPECT_LT(onGrass.Wheel(0)->Settings().sidewaysFriction.stiffness,
            onEdge.Wheel(0)->Settings().sidewaysFriction.stiffness)
      << "grass takes grip";
}

}  // namespace
}  // namespace sr::test
