#include "vehicles/car_movement.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace sr {
namespace {

// The yaw target 0 is reached the shorter way round: a body leaned left reads just below 360,
// and a plain interpolation towards 0 would swing it through the whole circle. Moving each
// angle by its shortest signed difference treats 0 and 360 as the same target.
Vec3 LerpAngles(Vec3 from, Vec3 to, float t) {
  return {from.x + DeltaAngle(from.x, to.x) * t, from.y + DeltaAngle(from.y, to.y) * t,
          from.z + DeltaAngle(from.z, to.z) * t};
}

}  // namespace

void CarMovement::Accelrate() {
  if (Speed >= MySpeed) {
    IsDriving = true;
    MySpeed += AccelarationThrust;
  }
}

void CarMovement::Brake() {
  if (MySpeed >= 0.0f) MySpeed -= 1.0f;
}

void CarMovement::TurnRight() {
  if (!IsDriving) return;
  GetTransform().Translate(kRight * 5.0f * GetEngine().GetTime().DeltaTime(), true);
  if (!Body) return;
  Transform& body = Body->GetTransform();
  Vec3 euler = body.LocalEulerAngles();
  // Read-back noise: a yaw set to 10 may read 9.99999.
  if (euler.y < SteerLimitRight - kAngleNoise) {
    euler.y += 1.0f;
    body.SetLocalEulerAngles(euler);
  }
}

void CarMovement::TurnLeft() {
  if (!IsDriving) return;
  GetTransform().Translate(-kRight * 5.0f * GetEngine().GetTime().DeltaTime(), true);
  if (TempCount >= kLeftLeanSteps || !Body) return;
  Transform& body = Body->GetTransform();
  Vec3 euler = body.LocalEulerAngles();
  euler.y -= 1.0f;
  body.SetLocalEulerAngles(euler);
  ++TempCount;
}

Routine CarMovement::SmoothStop() {
  Log::Info("Times");
  while (MySpeed > 0.0f) {
    MySpeed -= 1.0f;
    Log::Info("sdadasdaws");
    co_await NextFrame();
  }
  MySpeed = 0.0f;
  IsDriving = false;
}

Routine CarMovement::Idle() {
  const ObjectRef body(Body);
  if (!body) co_return;
  const Vec3 start = body->GetTransform().LocalEulerAngles();
  const Vec3 target{start.x, 0.0f, start.z};
  for (int i = 0; i < kIdleFrames; ++i) {
    if (!body) co_return;
    Transform& t = body->GetTransform();
    t.SetLocalEulerAngles(LerpAngles(t.LocalEulerAngles(), target, 0.05f * float(i)));
    co_await NextFrame();
  }
}

void CarMovement::Update() {
  const Input& input = GetEngine().GetInput();
  const float dt = GetEngine().GetTime().DeltaTime();

  if (input.GetKey(Key::W)) {
    Accelrate();
    StopRoutine(temp);
  }
  if (input.GetKeyUp(Key::W)) {
    // Each release starts the stop from the beginning.
    StopRoutine(temp);
    temp = StartRoutine(SmoothStop());
  }
  if (input.GetKey(Key::S)) Brake();
  if (input.GetKey(Key::D)) TurnRight();
  if (input.GetKey(Key::A)) TurnLeft();
  if (input.GetKeyUp(Key::A) || input.GetKeyUp(Key::D)) {
    StartRoutine(Idle());
    TempCount = 0;
  }

  Transform& self = GetTransform();
  self.Translate(kForward * MySpeed * dt, true);
  const Vec3 spin = self.Right() * MySpeed * 50.0f * dt;
  const size_t wheels = std::min<size_t>(Wheels.size(), 4);
  for (size_t i = 0; i < wheels; ++i)
    if (Wheels[i]) Wheels[i]->GetTransform().Rotate(spin);
}

}  // namespace sr
