/*
 * Drives a CarMovement with queued key presses and fixed frames, then checks its speed, driving
 * flag, lean, position and wheel spin. Speed changes by a set amount per frame, while movement and
 * wheel spin scale with frame time, so the expected values come from counting frames. Several
 * tests set the thrust to zero or write the speed directly to look at one effect alone.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "vehicles/car_movement.h"

namespace sr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CarMovementTest : public ::testing::Test {
 protected:
  CarMovementTest() {
    Scene& s = engine.Scenes().Active();
    Object& car = s.CreateObject("Car");
    body = &s.CreateObject("Body", &car);
    for (int i = 0; i < 4; ++i) wheels[i] = &s.CreateObject("Wheel", &car);
    movement = &car.AddComponent<CarMovement>();
    // A thrust of 1 makes MySpeed equal the number of frames W has been held, up to the top speed
    // of 10.
    movement->Speed = 10.0f;
    movement->AccelarationThrust = 1.0f;
    movement->SteerLimitRight = 10.0f;
    movement->Body = body;
    movement->Wheels.assign(wheels, wheels + 4);
    engine.Frame(kFrame);  // Start
  }

  // The change is queued and seen by the next frame; a key then stays down until its release is
  // queued, so one press covers many frames.
  void Key(Key key, bool down) { engine.GetInput().QueueKey(key, down); }
  void Frames(int n) { engine.RunFrames(n, kFrame); }
  // Reads from 0 to 360, so a lean of 15 degrees to the left comes back as 345.
  float BodyYaw() const { return body->GetTransform().LocalEulerAngles().y; }
  Vec3 CarPosition() const { return movement->GetTransform().Position(); }

  Engine engine;
  Object* body = nullptr;
  Object* wheels[4] = {};
  CarMovement* movement = nullptr;
};

TEST_F(CarMovementTest, ReleasingWAtSpeedThreeStopsOverThreeFramesThenClearsDriving) {
  Key(Key::W, true);
  Frames(3);
  ASSERT_FLOAT_EQ(movement->MySpeed, 3.0f);
  ASSERT_TRUE(movement->IsDriving);

  Log::Capture log;
  Key(Key::W, false);
  const float expected[] = {2.0f, 1.0f, 0.0f};
  for (float speed : expected) {
    Frames(1);
    EXPECT_FLOAT_EQ(movement->MySpeed, speed);
    EXPECT_TRUE(movement->IsDriving);
  }
  // Reaching zero and clearing the flag are separate frames: a stop from speed 3 takes four frames
  // in all.
  Frames(1);
  EXPECT_FLOAT_EQ(movement->MySpeed, 0.0f);
  EXPECT_FALSE(movement->IsDriving);
  EXPECT_EQ(log.Count("Times"), 1);
  EXPECT_EQ(log.Count("sdadasdaws"), 3);
}

TEST_F(CarMovementTest, ReleasingWStandingStillStopsAtOnce) {
  // Zero thrust sets the driving flag without building speed, so the release has nothing to run
  // down and clears it in one frame.
  movement->AccelarationThrust = 0.0f;
  Key(Key::W, true);
  Frames(1);
  ASSERT_TRUE(movement->IsDriving);
  Key(Key::W, false);
  Frames(1);
  EXPECT_FLOAT_EQ(movement->MySpeed, 0.0f);
  EXPECT_FALSE(movement->IsDriving);
}

TEST_F(CarMovementTest, PressingWAgainCancelsTheStopAndEachReleaseRestartsIt) {
  Key(Key::W, true);
  Frames(5);
  Key(Key::W, false);
  Frames(1);  // 5 -> 4
  Key(Key::W, true);
  Frames(1);  // stop cancelled, accelerating again: 5
  EXPECT_FLOAT_EQ(movement->MySpeed, 5.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(movement->MySpeed, 7.0f);
  Key(Key::W, false);
  // Seven frames take 7 down to 0 with the flag still set; the eighth clears it.
  Frames(7);
  EXPECT_FLOAT_EQ(movement->MySpeed, 0.0f);
  EXPECT_TRUE(movement->IsDriving);
  Frames(1);
  EXPECT_FALSE(movement->IsDriving);
}

TEST_F(CarMovementTest, AcceleratingStopsOncePastTopSpeedAndBrakingEndsAtMinusOne) {
  movement->AccelarationThrust = 4.0f;
  Key(Key::W, true);
  Frames(6);  // 4, 8, 12, then 12 > 10 holds it
  EXPECT_FLOAT_EQ(movement->MySpeed, 12.0f);
  Key(Key::W, false);
  // Written directly so that braking starts just above zero; it must pass standstill and hold at
  // -1.
  movement->MySpeed = 1.0f;
  Key(Key::S, true);
  Frames(5);
  EXPECT_FLOAT_EQ(movement->MySpeed, -1.0f);
}

TEST_F(CarMovementTest, TurningDoesNothingWhileNotDriving) {
  Key(Key::A, true);
  Key(Key::D, true);
  Frames(10);
  EXPECT_EQ(CarPosition(), Vec3(0.0f));
  EXPECT_NEAR(BodyYaw(), 0.0f, 1e-4f);
}

TEST_F(CarMovementTest, LeftLeanIsFifteenDegreesPerPressAndRecentresTheShortWay) {
  // No thrust means no forward speed, which leaves only the lean and the sideways shift to
  // measure.
  movement->AccelarationThrust = 0.0f;
  Key(Key::W, true);
  Frames(1);
  ASSERT_TRUE(movement->IsDriving);

  Key(Key::A, true);
  Frames(20);
  EXPECT_NEAR(BodyYaw(), 345.0f, 1e-3f);
  // Sideways speed is 5 units a second: 20 frames at 1/60 s give about 1.67 to the left.
  EXPECT_NEAR(CarPosition().x, -5.0f * kFrame * 20.0f, 1e-4f);

  // Releasing re-centres over twenty frames, through 350..359, never round through 180.
  Key(Key::A, false);
  float previous = BodyYaw();
  for (int i = 0; i < 21; ++i) {
    Frames(1);
    const float yaw = BodyYaw();
    // Rounding can leave a centred body just above 0 or just below 360, and both count as centred.
    const bool nearZero = yaw < 1e-3f || yaw > 359.999f;
    EXPECT_TRUE(nearZero || (yaw >= previous && yaw > 340.0f)) << "frame " << i << " " << yaw;
    previous = yaw;
  }
  // DeltaAngle takes the short way round, so 359.9999 is as close to 0 as 0.0001.
  EXPECT_NEAR(DeltaAngle(BodyYaw(), 0.0f), 0.0f, 1e-3f);

  // A second press must lean to 345 again, not add to what the first one left.
  Key(Key::A, true);
  Frames(20);
  EXPECT_NEAR(BodyYaw(), 345.0f, 1e-3f);
}

TEST_F(CarMovementTest, RightLeanStopsAtTheSteerLimitAndRecentres) {
  movement->AccelarationThrust = 0.0f;
  Key(Key::W, true);
  Frames(1);
  Key(Key::D, true);
  Frames(20);
  // The right side stops at SteerLimitRight, set to 10 by the fixture, not at the 15 degrees of
  // the left.
  EXPECT_NEAR(BodyYaw(), 10.0f, 1e-3f);
  EXPECT_NEAR(CarPosition().x, 5.0f * kFrame * 20.0f, 1e-4f);
  Key(Key::D, false);
  Frames(21);
  EXPECT_NEAR(BodyYaw(), 0.0f, 1e-3f);
}

TEST_F(CarMovementTest, MovesAlongItsOwnForwardAxis) {
  movement->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // facing +x
  // No key is held: the car rolls by MySpeed alone, 6 x 1/60 = 0.1 along +x.
  movement->MySpeed = 6.0f;
  Frames(1);
  EXPECT_NEAR(CarPosition().x, 6.0f * kFrame, 1e-5f);
  EXPECT_NEAR(CarPosition().z, 0.0f, 1e-5f);
}

TEST_F(CarMovementTest, SpinsTheWheelsBySpeed) {
  movement->MySpeed = 6.0f;
  Frames(1);
  // 6 x 50 x 1/60 = 5 degrees; the car's right axis is the wheels' own x axis here.
  for (Object* w : wheels) EXPECT_NEAR(w->GetTransform().LocalEulerAngles().x, 5.0f, 1e-3f);
}

}  // namespace
}  // namespace sr
