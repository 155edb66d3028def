/*
 * Turns key edges into pedal calls on the driving controls and remembers in a flag per held
 * control that a key pressed it. A release is sent only while that flag is set, and disabling the
 * component releases whatever is still flagged. Nitro is a single call on the press, so it has no
 * flag.
 */
#include "vehicles/keyboard_pedals.h"

#include "engine/core/engine.h"
#include "vehicles/driving_controls.h"

namespace sr {

namespace {

bool Down(const Input& in, Key a, Key b) {
  return in.GetKeyDown(a) || in.GetKeyDown(b);
}

// Released this frame, and the other key of the pair is not still held.
bool Up(const Input& in, Key a, Key b) {
  return (in.GetKeyUp(a) || in.GetKeyUp(b)) && !in.GetKey(a) && !in.GetKey(b);
}

}  // namespace

void GameplayKeyboardPedals::Update() {
  if (!controls) return;
  const Input& in = GetEngine().GetInput();
  if (Down(in, Key::Up, Key::W)) {
    accel_ = true;
    // With Up and W both held, letting go of W sends nothing; the 0 goes out when Up is released
    // too.
    controls->CarAccelForward(1.0f);
  } else if (accel_ && Up(in, Key::Up, Key::W)) {
    accel_ = false;
    controls->CarAccelForward(0.0f);
  }
  if (Down(in, Key::Down, Key::S)) {
    brake_ = true;
    controls->CarAccelBack(1.0f);
  } else if (brake_ && Up(in, Key::Down, Key::S)) {
    brake_ = false;
    controls->CarAccelBack(0.0f);
  }
  if (in.GetKeyDown(Key::Space)) {
    handBrake_ = true;
    controls->CarHandBrake(true);
  } else if (handBrake_ && in.GetKeyUp(Key::Space)) {
    handBrake_ = false;
    controls->CarHandBrake(false);
  }
  if (in.GetKeyDown(Key::N)) controls->ActiveNitro();
  if (in.GetKeyDown(Key::LeftShift)) {
    boost_ = true;
    controls->CarShift(true);
  } else if (boost_ && in.GetKeyUp(Key::LeftShift)) {
    boost_ = false;
    controls->CarShift(false);
  }
}

void GameplayKeyboardPedals::OnDisable() {
  if (!controls) return;
  // Unflagged controls are left alone.
  if (accel_) controls->CarAccelForward(0.0f);
  if (brake_) controls->CarAccelBack(0.0f);
  if (handBrake_) controls->CarHandBrake(false);
  if (boost_) controls->CarShift(false);
  accel_ = brake_ = handBrake_ = boost_ = false;
}

}  // namespace sr
