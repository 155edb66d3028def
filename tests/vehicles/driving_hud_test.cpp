// The on-screen driving HUD, the control-mode switch, the steering wheel and the gamepad, all
// through injected touches and pad states on a real car.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cameras/vehicle_camera.h"
#include "engine/ui/ui_style.h"
#include "platform/car_controller_kit.h"
#include "platform/vehicle_physics.h"
#include "tests/vehicles/driving_fixture.h"
#include "vehicles/controlswitch.h"
#include "vehicles/driving_hud.h"
#include "vehicles/m_vehicle_controller.h"
#include "vehicles/steering_wheel.h"

namespace sr::test {
namespace {

class DrivingHudControlsTest : public DrivingHudTest {
 protected:
  Image* Picture() const { return hud->controlSwitch->controls->GetComponent<Image>(); }
  // The player's share alone, which runs from -0.5 at full left to 0.5 at full right.
  float Steer() const { return car.controller->steerInputUser; }
};

// Each control must act in the step of the press, hold for twenty more and drop in the step of the
// release. The four run one after another on the same car, so each has to be let go before the
// next is pressed.
TEST_F(DrivingHudControlsTest, PedalsHandBrakeAndBoostActWhileHeld) {
  Step();
  struct Case {
    const char* name;
    Button* button;
    // Reads the physics input afresh on each call; the on/off inputs are turned into 1 or 0 so
    // that one set of checks serves all four.
    std::function<float()> value;
  };
  const Case cases[] = {
      {"accelerator", hud->accelerator, [&] { return car.physics->input.forwardAcceleration; }},
      {"brake", hud->brake, [&] { return car.physics->input.backwardAcceleration; }},
      {"hand brake", hud->handBrake, [&] { return float(car.physics->input.handBrake); }},
      {"boost", hud->boost, [&] { return float(car.physics->input.boost); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec2 at = CenterOf(c.button->GetObject());
    TouchDown(1, at);
    EXPECT_EQ(c.value(), 1.0f);
    Step(20);  // held
    EXPECT_EQ(c.value(), 1.0f);
    TouchUp(1, at);
    EXPECT_EQ(c.value(), 0.0f);
  }
  // A finger that slides off the pedal lets go of it.
  Vec2 gas = CenterOf(hud->accelerator->GetObject());
  TouchDown(2, gas);
  // The finger is still down but 300 pixels away from the pedal, so the input must already be zero
  // before the touch ends.
  TouchMove(2, gas + Vec2(0, 300));
  EXPECT_EQ(car.physics->input.forwardAcceleration, 0.0f);
  TouchUp(2, gas + Vec2(0, 300));
}

// Unlike the keyboard, the touch buttons take account of what is still held: letting go of left
// with right down gives 0.5, not zero. The accelerator's finger is independent and stays at 1
// throughout.
TEST_F(DrivingHudControlsTest, TwoThumbsDriveAndSteerAtOnce) {
  Step();
  Vec2 gas = CenterOf(hud->accelerator->GetObject());
  Vec2 left = CenterOf(hud->steerLeft->GetObject());
  Vec2 right = CenterOf(hud->steerRight->GetObject());
  TouchDown(1, gas);
  TouchDown(2, left);
  EXPECT_FLOAT_EQ(Steer(), -0.5f);
  EXPECT_EQ(car.physics->input.forwardAcceleration, 1.0f);
  TouchDown(3, right);  // both held: straight
  EXPECT_FLOAT_EQ(Steer(), 0.0f);
  TouchUp(2, left);  // right still held
  EXPECT_FLOAT_EQ(Steer(), 0.5f);
  // There is no turn marker in this world, so the physics receives the player's share with nothing
  // added.
  EXPECT_FLOAT_EQ(car.physics->input.steer, 0.5f);
  TouchUp(3, right);
  EXPECT_FLOAT_EQ(Steer(), 0.0f);
  EXPECT_EQ(car.physics->input.forwardAcceleration, 1.0f);
  TouchUp(1, gas);
}

TEST_F(DrivingHudControlsTest, ButtonsForNitroViewRightingAndTheirDisplay) {
  Step();
  EXPECT_EQ(hud->nitroText->GetText(), "3");
  EXPECT_EQ(cam->CarUI.nitroText, hud->nitroText);
  EXPECT_EQ(cam->CarUI.speedText, hud->speedText);
  EXPECT_EQ(cam->CarUI.barShiftGUI, hud->boostBar);
  // Gives the car some speed before the nitro tap, which must use up one of the three charges.
  SetSpeed(car, 60.0f);
  Step();
  Tap(hud->nitro->GetObject());
  EXPECT_TRUE(cam->isShifting);
  EXPECT_EQ(hud->nitroText->GetText(), "2");

  Tap(hud->righting->GetObject());
  EXPECT_GT(cam->restTime, 1.9f);
  Tap(hud->cameraSwitch->GetObject());
  EXPECT_EQ(cam->Switch, 0);     // this car carries no viewpoints
  Tap(hud->pause->GetObject());  // no level manager here: nothing happens
  EXPECT_EQ(engine.GetTime().TimeScale(), 1.0f);
}

// The mode, the picture and the visible steering control have to change together. Picture 1
// belongs to the touch buttons and picture 0 to the wheel, and a second tap restores the starting
// state.
TEST_F(DrivingHudControlsTest, ControlModeButtonAlternatesWheelAndTouchButtons) {
  Step();
  EXPECT_EQ(hud->controlSwitch->State(), 0);
  EXPECT_EQ(Picture()->sprite, hud->controlSwitch->changeimage[1]);
  EXPECT_TRUE(hud->touchSteering->ActiveInHierarchy());
  EXPECT_FALSE(hud->steeringWheel->GetObject().ActiveInHierarchy());

  Tap(hud->controlMode->GetObject());
  EXPECT_EQ(CarControllerKit::ControlMode(), MobileControlMode::SteeringWheel);
  EXPECT_EQ(Picture()->sprite, hud->controlSwitch->changeimage[0]);
  EXPECT_FALSE(hud->touchSteering->ActiveInHierarchy());
  EXPECT_TRUE(hud->steeringWheel->GetObject().ActiveInHierarchy());

  Tap(hud->controlMode->GetObject());
  EXPECT_EQ(CarControllerKit::ControlMode(), MobileControlMode::TouchButtons);
  EXPECT_EQ(Picture()->sprite, hud->controlSwitch->changeimage[1]);
  EXPECT_TRUE(hud->touchSteering->ActiveInHierarchy());
  EXPECT_FALSE(hud->steeringWheel->GetObject().ActiveInHierarchy());
}

// The wheel adds up the angle the finger travels around its centre and steers by 0.5 * angle /
// maxAngle. Every drag continues from the finger position before it, so the order of the moves
// matters.
TEST_F(DrivingHudControlsTest, SteeringWheelSteersByTheDraggedTurn) {
  Step();
  Tap(hud->controlMode->GetObject());
  Object& wheel = hud->steeringWheel->GetObject();
  const Vec2 c = CenterOf(wheel);
  // Half the width is the wheel's radius in pixels, so the touch points below scale with the
  // layout.
  const float r = 0.5f * wheel.GetComponent<RectTransform>()->ScreenRect().width;
  const SteeringWheel& sw = *hud->steeringWheel;

  // Grabbing does not turn the wheel by itself; only movement from this point counts.
  TouchDown(4, c + Vec2(0, 0.8f * r));  // grab the top
  EXPECT_TRUE(sw.Held());
  EXPECT_FLOAT_EQ(Steer(), 0.0f);
  TouchMove(4, c + Vec2(0.8f * r, 0));  // a quarter turn clockwise: right
  EXPECT_NEAR(sw.WheelAngle(), 90.0f, 0.1f);
  EXPECT_NEAR(Steer(), 0.5f * 90.0f / sw.maxAngle, 1e-3f);
  Step();  // the controller passes it on in its next frame
  EXPECT_NEAR(car.physics->input.steer, Steer(), 1e-6f);
  Vec2 knob = hud->steeringWheel->knob->GetComponent<RectTransform>()->anchoredPosition;
  EXPECT_GT(knob.x, 0.0f);  // the marker went round to the right
  EXPECT_NEAR(knob.y, 0.0f, 1e-3f);

  // The direction here is 90 degrees plus atan(0.6 / 1.6), about 20.6, so the wheel stands near
  // 110.6 degrees.
  TouchMove(4, c + Vec2(1.6f * r, -0.6f * r));  // off the wheel: it keeps turning
  EXPECT_GT(sw.WheelAngle(), 100.0f);
  // The 0.1 pixel to the right keeps the finger just short of straight down, so the drag still
  // counts as clockwise and adds up to almost 180 degrees before it is cut at maxAngle.
  TouchMove(4, c + Vec2(0.1f, -0.9f * r));  // past the full lock
  EXPECT_FLOAT_EQ(sw.WheelAngle(), sw.maxAngle);
  EXPECT_FLOAT_EQ(Steer(), 0.5f);

  // Back the other way, from the lock: bottom -> right -> top turns it 180 degrees left.
  TouchMove(4, c + Vec2(0.8f * r, 0));
  // The turn back is counted from the lock, not from where the finger would have taken an
  // unlimited wheel. The half degree of tolerance covers the 0.1 pixel offset of the last point.
  EXPECT_NEAR(sw.WheelAngle(), sw.maxAngle - 90.0f, 0.5f);
  TouchMove(4, c + Vec2(0, 0.8f * r));
  EXPECT_NEAR(sw.WheelAngle(), sw.maxAngle - 180.0f, 0.5f);
  EXPECT_NEAR(Steer(), 0.5f * (sw.maxAngle - 180.0f) / sw.maxAngle, 1e-3f);

  TouchUp(4, c + Vec2(0, 0.8f * r));
  EXPECT_FALSE(sw.Held());
  // 0.3 s is 15 steps, after which angle and steering must be exactly zero, not merely close.
  Run(0.3f);  // springs back
  EXPECT_EQ(sw.WheelAngle(), 0.0f);
  EXPECT_EQ(Steer(), 0.0f);
}

// The touch is never ended here. Hiding the wheel has to clear the steering by itself, or the car
// would go on turning with no visible control to stop it.
TEST_F(DrivingHudControlsTest, HidingTheHeldWheelLetsGo) {
  Step();
  Tap(hud->controlMode->GetObject());
  Object& wheel = hud->steeringWheel->GetObject();
  const Vec2 c = CenterOf(wheel);
  const float r = 0.5f * wheel.GetComponent<RectTransform>()->ScreenRect().width;
  TouchDown(4, c + Vec2(0, 0.8f * r));
  TouchMove(4, c + Vec2(0.8f * r, 0));
  ASSERT_GT(Steer(), 0.0f);
  // Sets the mode directly instead of tapping the button; the step that follows lets the HUD take
  // it over and hide the wheel.
  CarControllerKit::SetControlMode(MobileControlMode::TouchButtons);
  Step();
  EXPECT_FALSE(wheel.ActiveInHierarchy());
  EXPECT_EQ(Steer(), 0.0f);
}

TEST_F(DrivingHudControlsTest, GamepadDrivesTheSameOperations) {
  Step();
  GamepadState pad;
  pad.connected = true;
  pad.leftStick.x = 1.0f;
  pad.rightTrigger = 1.0f;
  pad.buttons[GamepadState::East] = true;
  // Edits to `pad` have no effect until it is handed over again, so each change below is followed
  // by SetGamepad and a step.
  engine.GetInput().SetGamepad(pad);
  Step();
  EXPECT_FLOAT_EQ(Steer(), 0.5f);
  EXPECT_FLOAT_EQ(car.physics->input.forwardAcceleration, 1.0f);
  EXPECT_TRUE(car.physics->input.handBrake);

  pad.leftStick.x = -0.1f;  // inside the dead zone
  pad.rightTrigger = 0.0f;
  // Half travel past the dead zone fits a zone of 0.15: (0.575 - 0.15) / (1 - 0.15) = 0.5. The
  // range is stretched again beyond the zone, so the pedal starts from zero and not with a jump.
  pad.leftTrigger = 0.575f;  // halfway past the dead zone
  pad.buttons[GamepadState::East] = false;
  engine.GetInput().SetGamepad(pad);
  Step();
  EXPECT_FLOAT_EQ(Steer(), 0.0f);
  EXPECT_FLOAT_EQ(car.physics->input.forwardAcceleration, 0.0f);
  EXPECT_NEAR(car.physics->input.backwardAcceleration, 0.5f, 1e-5f);
  EXPECT_FALSE(car.physics->input.handBrake);

  // A touch control in between is not overridden by the idle stick.
  car.controller->CarSteer(-1.0f);
  // Several frames with the stick at rest must leave the touch value of -0.5 standing.
  Step(5);
  EXPECT_FLOAT_EQ(Steer(), -0.5f);

  SetSpeed(car, 60.0f);
  pad.buttons[GamepadState::South] = true;  // nitro
  pad.buttons[GamepadState::North] = true;  // righting
  engine.GetInput().SetGamepad(pad);
  Step();
  EXPECT_TRUE(cam->isShifting);
  EXPECT_GT(cam->restTime, 1.9f);
  pad.buttons[GamepadState::Start] = true;  // no level manager here: harmless
  engine.GetInput().SetGamepad(pad);
  Step();

  // The left trigger was still reported at 0.575 up to this point, so the zero below comes from
  // the disconnection and not from an earlier release.
  engine.GetInput().SetGamepad(GamepadState{});  // unplugged: lets go
  Step();
  EXPECT_EQ(car.physics->input.backwardAcceleration, 0.0f);
}

}  // namespace
}  // namespace sr::test
