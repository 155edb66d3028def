/*
 * Checks wheel colliders by simulating a four-wheeled box car over flat ground, in the air and on
 * a ramp. Each test builds its scene, calls Car, which fills the fixture's wheel and body
 * pointers, then advances fixed steps of 0.02 s and compares the wheel readings with hand-worked
 * physics. Steps run before a measurement let the springs settle, so their counts matter as much
 * as the tolerances.
 */
#include <cmath>

#include "engine/physics/wheel_collider.h"
#include "tests/engine/physics/physics_test_util.h"

namespace sr::test {
namespace {

class WheelTest : public PhysicsTest {
 protected:
  /// A 1000 kg box chassis with four wheels whose suspension tops sit at its centre height.
  Object& Car(Vec3 position, Quat rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    Object& car = GetScene().CreateObject("Car");
    car.GetTransform().SetPositionAndRotation(position, rotation);
    car.AddComponent<BoxCollider>(Vec3(1.8f, 0.5f, 4.0f)).SetCenter({0.0f, 0.3f, 0.0f});
    auto& rb = car.AddComponent<Rigidbody>();
    rb.SetMass(1000.0f);
    // Puts the mass midway between the wheels and below the box's own centre at 0.3, so each
    // spring carries an equal quarter of the weight.
    rb.SetCenterOfMass({0.0f, 0.0f, 0.0f});
    WheelSettings s;
    s.radius = 0.35f;
    s.suspensionDistance = 0.3f;
    s.spring.spring = 40000.0f;
    s.spring.damper = 3000.0f;
    // The order matters to the tests: indices 2 and 3 are the pair at negative z that the motor
    // test drives.
    const Vec3 spots[4] = {
        {-0.8f, 0.0f, 1.3f}, {0.8f, 0.0f, 1.3f}, {-0.8f, 0.0f, -1.3f}, {0.8f, 0.0f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
      Object& w = GetScene().CreateObject("Wheel" + std::to_string(i), &car);
      w.GetTransform().SetLocalPosition(spots[i]);
      wheels[i] = &w.AddComponent<WheelCollider>(s);
    }
    body = &rb;
    return car;
  }
  float ForwardSpeed() { return glm::dot(body->Velocity(), body->Rotation() * kForward); }

  // Null until Car runs; a second call would repoint both members to the newer car.
  WheelCollider* wheels[4] = {};
  Rigidbody* body = nullptr;
};

TEST_F(WheelTest, RestsOnItsSpringsWithTheGroundHit) {
  Object& ground = Ground();
  Object& car = Car({0.0f, 0.8f, 0.0f});
  Step(150);
  // Each spring carries a quarter of the weight: 2452 N over 40000 N/m.
  float sag = 1000.0f * 9.81f / 4.0f / 40000.0f;
  for (WheelCollider* w : wheels) {
    ASSERT_TRUE(w->IsGrounded());
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
    EXPECT_NEAR(hit.force, 1000.0f * 9.81f / 4.0f, 30.0f);
    // Compression is a fraction of the travel: 0.061 m of sag over 0.3 m gives about 0.20.
    EXPECT_NEAR(w->Compression(), sag / 0.3f, 0.01f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_GT(hit.normal.y, 0.999f);
    // Absolute values keep slips of opposite sign from cancelling out.
    EXPECT_NEAR(std::fabs(hit.forwardSlip) + std::fabs(hit.sidewaysSlip), 0.0f, 0.01f);
  }
  EXPECT_NEAR(car.GetTransform().Position().y, 0.35f + 0.3f - sag, 0.01f);
  Vec3 p;
  Quat q;
  wheels[0]->GetWorldPose(p, q);
  EXPECT_NEAR(p.y, 0.35f, 0.01f) << "the wheel centre sits a radius above the ground";
}

TEST_F(WheelTest, MotorDrivesAndBrakesStop) {
  Ground();
  Car({0.0f, 0.7f, 0.0f});
  Step(50);
  for (int i = 2; i < 4; ++i) wheels[i]->SetMotorTorque(500.0f);
  Step(250);  // 5 s
  float speed = ForwardSpeed();
  EXPECT_GT(speed, 8.0f);
  WheelHit hit;
  ASSERT_TRUE(wheels[2]->GetGroundHit(hit));
  EXPECT_GT(hit.forwardSlip, 0.0f) << "a driven wheel turns a little faster than the ground";
  EXPECT_LT(hit.forwardSlip, 0.4f) << "and grips";
  // The spin is the ground speed plus the slip reported.
  EXPECT_NEAR(wheels[2]->Rpm(), speed * (1.0f + hit.forwardSlip) / 0.35f * 60.0f / (2.0f * kPi),
              3.0f);
  for (WheelCollider* w : wheels) {
    w->SetMotorTorque(0.0f);
    w->SetBrakeTorque(3000.0f);
  }
  // Two steps are enough for the brakes to bite while the car is still rolling, so the slip is
  // negative rather than zero.
  Step(2);
  ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
  EXPECT_LT(hit.forwardSlip, 0.0f) << "braking";
  Step(200);
  EXPECT_NEAR(ForwardSpeed(), 0.0f, 0.05f);
  EXPECT_NEAR(wheels[0]->Rpm(), 0.0f, 1.0f);
}

TEST_F(WheelTest, AirborneWheelsReportNoGroundAndSpinFree) {
  Ground();
  Car({0.0f, 30.0f, 0.0f});
  wheels[2]->SetMotorTorque(100.0f);
  Step(5);
  WheelHit hit;
  EXPECT_FALSE(wheels[2]->IsGrounded());
  EXPECT_FALSE(wheels[2]->GetGroundHit(hit));
  EXPECT_EQ(wheels[2]->Compression(), 0.0f);
  // 100 N m on 1.225 kg m² for 0.1 s, less the bearing damping.
  EXPECT_NEAR(wheels[2]->Rpm(), 100.0f / 1.225f * 0.1f * 60.0f / (2.0f * kPi), 2.0f);
}

TEST_F(WheelTest, SlidingSidewaysShowsSidewaysSlipAndGripStopsIt) {
  Ground();
  Car({0.0f, 0.7f, 0.0f});
  Step(50);
  body->SetVelocity({4.0f, 0.0f, 0.0f});  // straight to the car's right
  // A single step samples the slip before the tyres have slowed the slide.
  Step();
  WheelHit hit;
  ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
  EXPECT_GT(hit.sidewaysSlip, 0.5f);
  Step(100);
  EXPECT_NEAR(body->Velocity().x, 0.0f, 0.05f);
}

TEST_F(WheelTest, BrakedCarHoldsOnASlope) {
  // A 12 degree ramp; the car faces up it.
  Object& ramp = StaticBox("Ramp", {0.0f, -0.5f, 0.0f}, {30.0f, 1.0f, 60.0f});
  Quat tilt = AngleAxis(-12.0f, kRight);
  ramp.GetTransform().SetRotation(tilt);
  // Rotating the offset too starts the car square to the ramp, about 1.19 m off its surface, so
  // all four wheels land together.
  Car(tilt * Vec3(0.0f, 1.2f, 0.0f), tilt);
  for (WheelCollider* w : wheels) w->SetBrakeTorque(2000.0f);
  Step(100);
  // Taken after 2 s, so the drop and spring travel don't count; the next 3 s measure creep alone.
  Vec3 start = body->Position();
  Step(150);
  EXPECT_LT(glm::length(body->Position() - start), 0.002f);
}

}  // namespace
}  // namespace sr::test
