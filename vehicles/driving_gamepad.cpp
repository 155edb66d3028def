/*
 * Polls the gamepad every frame and passes stick, triggers and buttons on to the DrivingControls.
 * The last value sent is kept for each held control, and both the change test and Release rely on
 * it. Disconnecting and disabling both end in Release.
 */
#include "vehicles/driving_gamepad.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "gameplay/game_manager.h"
#include "vehicles/driving_controls.h"

namespace sr {

float DrivingGamepad::Shape(float v) const {
  float a = std::abs(v);
  // With a dead zone of 0.15, a reading of 0.575 gives 0.425 / 0.85 = 0.5. The second test keeps
  // the divisor above zero.
  if (a <= deadZone || deadZone >= 1.0f) return 0.0f;
  float s = std::min(1.0f, (a - deadZone) / (1.0f - deadZone));
  return v < 0.0f ? -s : s;
}

void DrivingGamepad::Update() {
  if (!controls) return;
  const Input& in = GetEngine().GetInput();
  const GamepadState& pad = in.Gamepad();
  if (!pad.connected) {
    Release();
    return;
  }
  using B = GamepadState::Button;
  if (in.GamepadButtonDown(B::Start)) TogglePause();

  if (float v = Shape(pad.leftStick.x); v != steer_) controls->CarSteer(steer_ = v);
  if (float v = Shape(pad.rightTrigger); v != accel_) controls->CarAccelForward(accel_ = v);
  if (float v = Shape(pad.leftTrigger); v != brake_) controls->CarAccelBack(brake_ = v);
  if (bool hb = pad.buttons[B::East]; hb != handBrake_) controls->CarHandBrake(handBrake_ = hb);
  if (in.GamepadButtonDown(B::South)) controls->ActiveNitro();
  if (in.GamepadButtonDown(B::North)) controls->RestCar();
  if (in.GamepadButtonDown(B::West)) controls->CameraSwitch();
}

void DrivingGamepad::OnDisable() {
  Release();
}

void DrivingGamepad::Release() {
  if (!controls) return;
  // Only controls the pad still holds are reset, so repeated calls while disconnected send nothing
  // more.
  if (steer_ != 0.0f) controls->CarSteer(steer_ = 0.0f);
  if (accel_ != 0.0f) controls->CarAccelForward(accel_ = 0.0f);
  if (brake_ != 0.0f) controls->CarAccelBack(brake_ = 0.0f);
  if (handBrake_) controls->CarHandBrake(handBrake_ = false);
}

void DrivingGamepad::TogglePause() {
  GameManager* gm = GameManager::instance;
  if (!gm || gm->isGameOver) return;
  if (gm->pausePanel && gm->pausePanel->ActiveSelf())
    gm->Resume();
  else
    gm->Pause();
}

}  // namespace sr
