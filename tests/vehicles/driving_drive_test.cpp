// A real car of the vehicle physics kit driven end to end: a thumb on the on-screen
// accelerator, the keyboard's D, the brake pedal and a gamepad, with the chase camera
// following.

#include <gtest/gtest.h>

#include <string>

#include "cameras/vehicle_camera.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "platform/vehicle_physics.h"
#include "tests/vehicles/driving_fixture.h"
#include "vehicles/driving_hud.h"
#include "vehicles/m_vehicle_controller.h"

namespace sr::test {
namespace {

using DrivingDriveTest = DrivingHudTest;

TEST_F(DrivingDriveTest, InjectedControlsReachThePhysics) {
  Run(0.5f);  // settle on the springs
  Transform& t = car.root->GetTransform();
  const Vec3 start = t.Position();
  const Vec2 gas = CenterOf(hud->accelerator->GetObject());
  const Vec2 brake = CenterOf(hud->brake->GetObject());

  TouchDown(1, gas);
  Run(3.0f);
  EXPECT_GT(car.physics->ForwardSpeed(), 30.0f);
  EXPECT_GT(t.Position().z - start.z, 15.0f);
  EXPECT_NEAR(DeltaAngle(0.0f, t.EulerAngles().y), 0.0f, 2.0f);  // straight on
  EXPECT_GT(lens->fieldOfView, 63.0f);
  EXPECT_EQ(hud->speedText->GetText(), std::to_string(int(car.physics->Speed())));

  KeyDown(Key::D);
  Run(1.5f);
  KeyUp(Key::D);
  Step();
  EXPECT_GT(DeltaAngle(0.0f, t.EulerAngles().y), 10.0f);  // turned right
  EXPECT_EQ(car.controller->steerInputUser, 0.0f);

  TouchUp(1, gas);
  TouchDown(2, brake);
  const float before = car.physics->Speed();
  Run(1.5f);
  EXPECT_LT(car.physics->Speed(), before - 15.0f);
  TouchUp(2, brake);

  // The chase camera sits behind the car, looking along its heading.
  Vec3 pivot = t.Position() + Vec3(0, cam->height, 0);
  EXPECT_NEAR(glm::length(pivot - cam->GetTransform().Position()), cam->distance, 1e-2f);
  EXPECT_NEAR(DeltaAngle(cam->GetTransform().EulerAngles().y, t.EulerAngles().y), 0.0f, 15.0f);

  // A gamepad drives it on and steers it back left.
  const float yaw = t.EulerAngles().y;
  GamepadState pad;
  pad.connected = true;
  pad.rightTrigger = 1.0f;
  pad.leftStick.x = -1.0f;
  engine.GetInput().SetGamepad(pad);
  Run(2.0f);
  EXPECT_GT(car.physics->ForwardSpeed(), 20.0f);
  EXPECT_LT(DeltaAngle(yaw, t.EulerAngles().y), -10.0f);
}

}  // namespace
}  // namespace sr::test
