#include "vehicles/keyboard_pedals.h"

#include "cameras/vehicle_camera.h"
#include "engine/core/engine.h"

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
  if (!camera) return;
  const Input& in = GetEngine().GetInput();
  if (Down(in, Key::Up, Key::W)) {
    accel_ = true;
    camera->CarAccelForward(1.0f);
  } else if (accel_ && Up(in, Key::Up, Key::W)) {
    accel_ = false;
    camera->CarAccelForward(0.0f);
  }
  if (Down(in, Key::Down, Key::S)) {
    brake_ = true;
    camera->CarAccelBack(1.0f);
  } else if (brake_ && Up(in, Key::Down, Key::S)) {
    brake_ = false;
    camera->CarAccelBack(0.0f);
  }
  if (in.GetKeyDown(Key::Space)) {
    handBrake_ = true;
    camera->CarHandBrake(true);
  } else if (handBrake_ && in.GetKeyUp(Key::Space)) {
    handBrake_ = false;
    camera->CarHandBrake(false);
  }
  if (in.GetKeyDown(Key::N)) camera->ActiveNitro();
}

void GameplayKeyboardPedals::OnDisable() {
  if (!camera) return;
  if (accel_) camera->CarAccelForward(0.0f);
  if (brake_) camera->CarAccelBack(0.0f);
  if (handBrake_) camera->CarHandBrake(false);
  accel_ = brake_ = handBrake_ = false;
}

}  // namespace sr
