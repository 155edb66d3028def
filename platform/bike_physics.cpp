/*
 * Drives a two-wheeled rigid body from steering, throttle and brake inputs. OnCreate finds or
 * makes the body and wheels; each FixedUpdate then turns the inputs into drive and brake shares,
 * caps the torques by tyre grip and ends with Balance, which twists the body towards a lean set by
 * steering and speed. speed_ is refreshed first because the steering lock and the balance both
 * read it. Either wheel may be missing, so each is tested before use.
 */
#include "platform/bike_physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"

namespace sr {
namespace {

// Metres per second to km/h: 10 m/s is 36 km/h. Forward speed stays in m/s below, while speed_ and
// the tuning limits are in km/h.
constexpr float kKmh = 3.6f;
constexpr float kStill = 0.5f;  // m/s

/// No more torque (drive or brake) than the tyre's peak grip can take: the wheel neither
/// spins up nor locks.
float AntiLock(const WheelCollider& w, float torque) {
  WheelHit hit;
  // A wheel off the ground has no grip to measure, so its torque passes unchanged.
  if (torque == 0.0f || !w.GetGroundHit(hit)) return torque;
  // Grip force times radius gives the largest torque the contact can carry. With a peak of 1.1, a
  // load of 900 and a radius of 0.33 that is about 327, so a request for 450 is cut to 327.
  float grip = w.Settings().forwardFriction.Peak() * hit.force * w.Settings().radius;
  return std::clamp(torque, -grip, grip);
}

}  // namespace

WheelSettings BikeTuning::DefaultWheel() {
  WheelSettings w;
  w.radius = 0.33f;
  w.mass = 10.0f;
  w.suspensionDistance = 0.2f;
  w.spring.spring = 18000.0f;
  w.spring.damper = 1500.0f;
  w.spring.reboundDamper = 2000.0f;
  w.forceAppPointDistance = 0.1f;
  w.forwardFriction = {0.15f, 1.1f, 0.6f, 0.8f, 1.0f};
  w.sidewaysFriction = {0.2f, 1.1f, 0.5f, 0.8f, 1.0f};
  return w;
}

void BikePhysics::OnCreate() {
  Object& bike = GetObject();
  Rigidbody* body = bike.GetComponent<Rigidbody>();
  if (!body) body = &bike.AddComponent<Rigidbody>();
  body->SetMass(tuning.mass);
  body->SetCenterOfMass(tuning.centerOfMass);
  body->SetDrag(0.02f);
  body->SetAngularDrag(0.5f);
  body->SetContinuousCollision(true);
  body->SetInterpolate(true);
  body->SetSleepThresholds(0.05f, 0.05f);
  body_ = Ref<Rigidbody>(body);
  std::vector<WheelCollider*> found;
  bike.GetComponentsInChildren(found, true);
  if (found.empty()) {
    for (int i = 0; i < 2; ++i) {
      Object& w = GetScene().CreateObject(i == 0 ? "WheelFront" : "WheelRear", &bike);
      w.GetTransform().SetLocalPosition(i == 0 ? tuning.frontWheel : tuning.rearWheel);
      found.push_back(&w.AddComponent<WheelCollider>(tuning.wheel));
    }
  } else if (found.size() < 2) {
    Log::Error("BikePhysics on \"{}\": one wheel collider, 2 expected", bike.Path());
  }
  // The order in which the wheels were found decides their roles. A lone wheel becomes the front
  // one and rear_ stays empty, which leaves the bike without drive.
  if (!found.empty()) front_ = Ref<WheelCollider>(found[0]);
  if (found.size() > 1) rear_ = Ref<WheelCollider>(found[1]);
}

// FixedUpdate no longer replaces the torques once disabled, so the last ones are zeroed here.
void BikePhysics::OnDisable() {
  for (WheelCollider* w : {front_.Get(), rear_.Get()}) {
    if (!w) continue;
    w->SetMotorTorque(0.0f);
    w->SetBrakeTorque(0.0f);
  }
}

void BikePhysics::FixedUpdate() {
  Rigidbody* body = body_.Get();
  if (!body) return;
  float dt = GetEngine().GetTime().DeltaTime();
  Vec3 fwd = body->Rotation() * kForward;
  Vec3 v = body->Velocity();
  // Signed speed along the bike, which picks between driving, braking and reversing. speed_ below
  // is the full length of the velocity and so includes sliding and falling.
  float fwdSpeed = glm::dot(v, fwd);
  speed_ = glm::length(v) * kKmh;

  float throttle = std::clamp(throttleInput, 0.0f, 1.0f);
  float lever = std::clamp(brakeInput, 0.0f, 1.0f);
  float drive = 0.0f, brake = 0.0f;
  if (throttle > 0.0f) {
    // Throttle while rolling backwards brakes first; drive takes over once the bike has slowed to
    // 0.5 m/s.
    if (fwdSpeed < -kStill)
      brake = throttle;
    else
      drive = throttle;
  }
  if (lever > 0.0f) {
    // Backs up from a stop; brakes when rolling either way faster than that.
    if (fwdSpeed > kStill || -fwdSpeed * kKmh > tuning.reverseSpeed + 2.0f)
      brake = std::max(brake, lever);
    else if (throttle <= 0.0f)
      drive = -lever;
  }
  float limit = drive < 0.0f ? tuning.reverseSpeed : tuning.topSpeed;
  // Drive fades out over the last 4 km/h before the limit: with a top speed of 110 it is full at
  // 106, half at 108 and zero from 110. In reverse, with a limit of 12, the bike coasts between 12
  // and 14 km/h, where the lever starts braking.
  drive *= std::clamp((limit - std::fabs(fwdSpeed) * kKmh) / 4.0f, 0.0f, 1.0f);

  // Gear by road speed: reverse backwards, neutral standing, then up through the gears.
  if (fwdSpeed < -kStill)
    gear_ = -1;
  else if (std::fabs(fwdSpeed) <= kStill && drive == 0.0f)
    gear_ = 0;
  else {
    float kmh = std::max(fwdSpeed, 0.0f) * kKmh;
    // Counts the thresholds already reached: at 45 km/h the defaults 22 and 40 are passed, which
    // gives gear 3.
    gear_ = 1 + int(std::count_if(tuning.gearSpeeds.begin(), tuning.gearSpeeds.end(),
                                  [kmh](float s) { return kmh >= s; }));
  }

  float ease = Clamp01(speed_ / std::max(tuning.topSpeed, 1.0f));
  // At 55 km/h, half the default top speed, the lock is 18 degrees, midway between 30 and 6. The
  // angle then moves at most 150 degrees a second, so reaching a full 30 takes 0.2 s.
  float lock = Lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle, ease);
  steerAngle_ = MoveTowards(steerAngle_, std::clamp(steerInput, -1.0f, 1.0f) * lock, 150.0f * dt);
  if (WheelCollider* f = front_.Get()) {
    f->SetSteerAngle(steerAngle_);
    f->SetBrakeTorque(AntiLock(*f, brake * tuning.brakeTorque));
    f->SetMotorTorque(0.0f);
  }
  if (WheelCollider* r = rear_.Get()) {
    r->SetMotorTorque(AntiLock(*r, drive * tuning.driveTorque));
    // The rear brake is the weaker one, so the tail stays behind under braking.
    r->SetBrakeTorque(AntiLock(*r, brake * tuning.brakeTorque * 0.5f));
  }
  Balance(dt);
}

void BikePhysics::Balance(float dt) {
  (void)dt;
  // Dereferenced without a test, so call this only after FixedUpdate has found the body.
  Rigidbody& body = *body_;
  Quat rot = body.Rotation();
  Vec3 fwd = rot * kForward, right = rot * kRight;
  // Lean right is positive: the right side dips.
  lean_ = -std::asin(std::clamp(right.y, -1.0f, 1.0f)) * kRadToDeg;
  // The full lean is reached at 30 km/h. At 15 km/h full steering asks for half of maxLean, 15
  // degrees by default.
  float speedShare = Clamp01(speed_ / 30.0f);
  float wanted = std::clamp(steerInput, -1.0f, 1.0f) * tuning.maxLean * speedShare;
  // Negated to match lean_: positive while the bike is tipping to the right.
  float rate = -glm::dot(body.AngularVelocity(), fwd) * kRadToDeg;
  // A damped spring on the lean angle. Leaning 10 degrees right with no steering and no roll gives
  // 60 * -10 = -600 degrees/s², about -10.5 rad/s², and the torque below then lifts the right
  // side.
  float accel =
      (tuning.balanceStiffness * (wanted - lean_) - tuning.balanceDamping * rate) * kDegToRad;
  // Turning about the forward axis by a positive angle lifts the right side.
  body.AddTorque(fwd * -accel, ForceMode::Acceleration);
}

}  // namespace sr
