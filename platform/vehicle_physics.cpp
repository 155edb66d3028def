#include "platform/vehicle_physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace sr {
namespace {

constexpr float kKmh = 3.6f;
// Below this speed (m/s) the brake pedal reverses and the accelerator stops reversing.
constexpr float kStill = 1.0f;
constexpr int kSpinSteps = 30;
constexpr float kSpinStepDegrees = 12.0f;
constexpr float kSpinStepMetres = 0.7f;

}  // namespace

WheelSettings VehicleTuning::DefaultWheel() {
  WheelSettings w;
  w.radius = 0.34f;
  w.mass = 20.0f;
  w.suspensionDistance = 0.25f;
  w.spring.spring = 35000.0f;
  w.spring.damper = 3500.0f;
  w.spring.reboundDamper = 4500.0f;
  w.spring.targetPosition = 0.0f;
  w.maxSuspensionForce = 60000.0f;
  w.forceAppPointDistance = 0.1f;
  w.forwardFriction = {0.15f, 1.1f, 0.6f, 0.8f, 1.0f};
  w.sidewaysFriction = {0.2f, 1.1f, 0.5f, 0.8f, 1.0f};
  return w;
}

void VehiclePhysics::SetBoostGauge(float value) {
  boostGauge_ = std::clamp(value, 0.0f, 100.0f);
}

int VehiclePhysics::GroundedWheels() const {
  int n = 0;
  for (const Ref<WheelCollider>& w : wheels_)
    if (w && w->IsGrounded()) ++n;
  return n;
}

WheelCollider* VehiclePhysics::Wheel(int index) const {
  return index >= 0 && index < 4 ? wheels_[size_t(index)].Get() : nullptr;
}

void VehiclePhysics::OnCreate() {
  Object& car = GetObject();
  Rigidbody* body = car.GetComponent<Rigidbody>();
  if (!body) body = &car.AddComponent<Rigidbody>();
  body->SetMass(tuning.mass);
  body->SetCenterOfMass(tuning.centerOfMass);
  body->SetDrag(0.01f);
  body->SetAngularDrag(0.3f);
  body->SetContinuousCollision(true);
  body->SetInterpolate(true);
  // A car rolling slowly must not fall asleep and stop dead.
  body->SetSleepThresholds(0.05f, 0.05f);
  body_ = Ref<Rigidbody>(body);

  std::vector<WheelCollider*> found;
  car.GetComponentsInChildren(found, true);
  if (found.empty()) {
    static constexpr const char* kNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
      Object& w = GetScene().CreateObject(kNames[i], &car);
      w.GetTransform().SetLocalPosition(tuning.wheelPositions[size_t(i)]);
      found.push_back(&w.AddComponent<WheelCollider>(tuning.wheel));
    }
  } else if (found.size() < 4) {
    Log::Error("VehiclePhysics on \"{}\": {} wheel colliders, 4 expected; missing ones stay idle",
               car.Path(), found.size());
  }
  for (size_t i = 0; i < 4 && i < found.size(); ++i) wheels_[i] = Ref<WheelCollider>(found[i]);
}

void VehiclePhysics::OnDisable() {
  // A disabled car coasts: no drive and no brakes held.
  for (const Ref<WheelCollider>& w : wheels_) {
    if (!w) continue;
    w->SetMotorTorque(0.0f);
    w->SetBrakeTorque(0.0f);
  }
  if (spinning_) EndSpin();
}

void VehiclePhysics::FixedUpdate() {
  Rigidbody* body = body_.Get();
  if (!body) return;
  float dt = GetEngine().GetTime().DeltaTime();
  Vec3 v = body->Velocity();
  speed_ = glm::length(v) * kKmh;
  forwardSpeed_ = glm::dot(v, body->Rotation() * kForward) * kKmh;
  if (spinning_) {
    // The routine was stopped from outside (its owner went): give the car back.
    if (GetEngine().GetTime().GameTime() - spinStamp_ > 0.25) EndSpin();
    return;
  }
  ReadGround();
  Drive(dt);
  ResistGround(dt);
}

bool VehiclePhysics::OffRoad() const {
  int grounded = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (!wheels_[i] || !wheels_[i]->IsGrounded()) continue;
    if (!ground_[i].offRoad) return false;
    ++grounded;
  }
  return grounded > 0;
}

void VehiclePhysics::ReadGround() {
  for (size_t i = 0; i < 4; ++i) {
    WheelCollider* w = wheels_[i].Get();
    WheelHit hit;
    const GroundSurface* surface = nullptr;
    if (w && w->GetGroundHit(hit) && hit.collider)
      surface = hit.collider->GetObject().GetComponent<GroundSurface>();
    ground_[i] = surface ? surface->settings : SurfaceSettings::Road();
    if (!w) continue;
    WheelSettings& ws = w->MutableSettings();
    ws.forwardFriction.stiffness = tuning.wheel.forwardFriction.stiffness * ground_[i].grip;
    ws.sidewaysFriction.stiffness = tuning.wheel.sidewaysFriction.stiffness * ground_[i].grip;
  }
}

void VehiclePhysics::ResistGround(float dt) {
  Rigidbody& body = *body_;
  const Vec3 v = body.Velocity();
  const float share = body.Mass() * 0.25f;
  for (size_t i = 0; i < 4; ++i) {
    const SurfaceSettings& g = ground_[i];
    WheelCollider* w = wheels_[i].Get();
    WheelHit hit;
    if ((g.rollingResistance <= 0.0f && g.drag <= 0.0f) || !w || !w->GetGroundHit(hit)) continue;
    // Along the ground only, against the motion, and never more than stops the wheel's share.
    const Vec3 along = v - hit.normal * glm::dot(v, hit.normal);
    const float speed = glm::length(along);
    if (speed < 1e-3f) continue;
    const float pull = g.rollingResistance * hit.force + share * g.drag * speed;
    const float most = share * speed / std::max(dt, 1e-4f);
    body.AddForceAtPosition(-along / speed * std::min(pull, most), hit.point);
  }
}

void VehiclePhysics::Drive(float dt) {
  Rigidbody& body = *body_;
  const Quat rot = body.Rotation();
  const Vec3 fwd = rot * kForward, up = rot * kUp;
  const Vec3 v = body.Velocity();
  const float fwdSpeed = glm::dot(v, fwd);  // m/s
  const float kmh = fwdSpeed * kKmh;

  const Pedals pedals = ReadPedals(fwdSpeed);
  const Drivetrain train = StepDrivetrain(pedals, dt);
  Steer(pedals.steer, kmh, dt);
  for (int i = 0; i < 4; ++i) DriveWheel(i, pedals, train);

  AntiRoll(0, 1);
  AntiRoll(2, 3);
  const int grounded = GroundedWheels();
  Aero(v, up, grounded);
  Boost(fwd, grounded, dt);
  if (grounded == 0) AirControl(up, pedals.steer, dt);
}

VehiclePhysics::Pedals VehiclePhysics::ReadPedals(float fwdSpeed) const {
  // The accelerator drives (braking first when rolling backwards), the brake pedal brakes
  // when rolling forwards and reverses from a stop.
  Pedals p;
  p.steer = std::clamp(input.steer, -1.0f, 1.0f);
  float accel = std::clamp(std::max(input.throttle, input.forwardAcceleration), 0.0f, 1.0f);
  float back = std::clamp(input.backwardAcceleration, 0.0f, 1.0f);
  if (accel > 0.0f) {
    if (fwdSpeed < -kStill)
      p.brake = accel;
    else
      p.drive = accel;
  }
  if (back > 0.0f) {
    // Reverses from a stop; brakes when rolling either way faster than that.
    if (fwdSpeed > kStill || -fwdSpeed * kKmh > tuning.reverseSpeedLimit + 2.0f)
      p.brake = std::max(p.brake, back);
    else if (accel <= 0.0f) {
      p.reverse = true;
      p.drive = back;
    }
  }
  // Hold the speed limits: the drive fades out over the last few km/h.
  float kmh = fwdSpeed * kKmh;
  float limit = p.reverse ? tuning.reverseSpeedLimit : carSettings.forwardSpeedLimit;
  p.drive *= std::clamp((limit - std::fabs(kmh)) / 4.0f, 0.0f, 1.0f);
  return p;
}

VehiclePhysics::Drivetrain VehiclePhysics::StepDrivetrain(const Pedals& pedals, float dt) {
  // The gearbox sees the mean spin of the driven wheels and shares its torque among them.
  Drivetrain t;
  int driven = 0;
  for (int i = 0; i < 4; ++i) {
    bool front = i < 2;
    t.driven[size_t(i)] =
        tuning.drive == DriveWheels::All || (front == (tuning.drive == DriveWheels::Front));
    if (t.driven[size_t(i)] && wheels_[size_t(i)]) ++driven;
  }
  float spin = 0.0f;
  for (int i = 0; i < 4; ++i)
    if (t.driven[size_t(i)] && wheels_[size_t(i)]) spin += wheels_[size_t(i)]->AngularVelocity();
  spin = driven > 0 ? spin / float(driven) : 0.0f;
  float torque = gearbox_.Step(tuning.gearbox, spin, pedals.drive, pedals.reverse,
                               carSettings.enginePower, dt);
  t.perWheel = driven > 0 ? torque / float(driven) : 0.0f;
  return t;
}

void VehiclePhysics::Steer(float steer, float kmh, float dt) {
  // Steering eases from the full lock at standstill to a small one at the speed limit.
  float ease = Clamp01(std::fabs(kmh) / std::max(carSettings.forwardSpeedLimit, 1.0f));
  float lock = Lerp(tuning.maxSteerAngle, tuning.highSpeedSteerAngle, ease);
  steerAngle_ = MoveTowards(steerAngle_, steer * lock, tuning.steerSpeed * dt);
}

void VehiclePhysics::DriveWheel(int index, const Pedals& pedals, const Drivetrain& train) {
  WheelCollider* w = wheels_[size_t(index)].Get();
  if (!w) return;
  const bool rear = index >= 2, driven = train.driven[size_t(index)];
  w->SetMotorTorque(TractionLimit(*w, driven ? train.perWheel : 0.0f));
  float held = AntiLock(*w, pedals.brake * tuning.brakeTorque);
  if (input.handBrake && rear) held += tuning.handBrakeTorque;
  // With no drive the engine holds the driven wheels back a little.
  if (driven && pedals.drive <= 0.0f) held += tuning.engineBraking;
  w->SetBrakeTorque(held);
  if (!rear) w->SetSteerAngle(steerAngle_);
  if (rear) {
    // The hand brake loosens the rear tyres' sideways grip: the tail slides.
    float grip = tuning.wheel.sidewaysFriction.stiffness * ground_[size_t(index)].grip *
                 (input.handBrake ? tuning.handBrakeGrip : 1.0f);
    w->MutableSettings().sidewaysFriction.stiffness = grip;
  }
}

float VehiclePhysics::TractionLimit(const WheelCollider& w, float motor) {
  // Traction control: no more drive than the tyre can put down, its peak grip times its
  // load, and less while it spins so that it grips again.
  WheelHit hit;
  if (motor == 0.0f || !w.GetGroundHit(hit)) return motor;
  const WheelFrictionCurve& curve = w.Settings().forwardFriction;
  bool spinning = std::fabs(hit.forwardSlip) > 2.0f * curve.extremumSlip;
  float grip = (spinning ? 0.9f * curve.asymptoteValue * curve.stiffness : curve.Peak()) *
               hit.force * w.Settings().radius;
  return std::clamp(motor, -grip, grip);
}

float VehiclePhysics::AntiLock(const WheelCollider& w, float brake) {
  // Anti-lock: the pedal brakes no harder than the tyre grips (the hand brake, added after,
  // still locks).
  WheelHit hit;
  if (brake <= 0.0f || !w.GetGroundHit(hit)) return brake;
  return std::min(brake, w.Settings().forwardFriction.Peak() * hit.force * w.Settings().radius);
}

void VehiclePhysics::Aero(Vec3 velocity, Vec3 up, int grounded) {
  Rigidbody& body = *body_;
  float v2 = glm::dot(velocity, velocity);
  if (grounded > 0) body.AddForce(-up * (tuning.downforce * v2));
  if (v2 > 1e-6f) body.AddForce(-velocity * (tuning.airDrag * std::sqrt(v2)));
}

void VehiclePhysics::Boost(Vec3 forward, int grounded, float dt) {
  if (input.boost && boostGauge_ > 0.0f) {
    if (grounded > 0) body_->AddForce(forward * tuning.boostForce);
    boostGauge_ = std::max(0.0f, boostGauge_ - tuning.boostDrain * dt);
  } else if (!input.boost) {
    boostGauge_ = std::min(100.0f, boostGauge_ + tuning.boostRefill * dt);
  }
}

void VehiclePhysics::AirControl(Vec3 up, float steer, float dt) {
  // A little yaw from the steering and some damping of the tumble; never a righting push.
  Rigidbody& body = *body_;
  body.AddTorque(up * (steer * tuning.airControl), ForceMode::Acceleration);
  Vec3 w = body.AngularVelocity();
  body.SetAngularVelocity(w * std::max(0.0f, 1.0f - tuning.airAngularDamping * dt));
}

void VehiclePhysics::AntiRoll(int left, int right) {
  WheelCollider* l = wheels_[size_t(left)].Get();
  WheelCollider* r = wheels_[size_t(right)].Get();
  if (!l || !r || tuning.antiRoll <= 0.0f) return;
  // The bar pushes the less compressed side down and the more compressed one up.
  float force = (l->Compression() - r->Compression()) * tuning.antiRoll;
  if (force == 0.0f) return;
  Rigidbody& body = *body_;
  Vec3 up = body.Rotation() * kUp;
  Vec3 pl, pr;
  Quat q;
  l->GetWorldPose(pl, q);
  r->GetWorldPose(pr, q);
  if (l->IsGrounded()) body.AddForceAtPosition(up * force, pl);
  if (r->IsGrounded()) body.AddForceAtPosition(-up * force, pr);
}

Routine VehiclePhysics::Spin(bool turnRight) {
  return SpinSteps(Ref<VehiclePhysics>(this), turnRight);
}

Routine VehiclePhysics::SpinSteps(Ref<VehiclePhysics> self, bool turnRight) {
  if (!self || !self->body_ || self->spinning_) co_return;
  self->spinning_ = true;
  self->body_->SetKinematic(true);
  Transform& t = self->GetTransform();
  Vec3 euler = t.EulerAngles();
  Vec3 target = t.TransformPoint(Vec3(turnRight ? -10.0f : 10.0f, 0.0f, 10.0f));
  float yaw = euler.y;
  for (int i = 0; i < kSpinSteps; ++i) {
    if (!self || !self->spinning_) co_return;
    self->spinStamp_ = self->GetEngine().GetTime().GameTime();
    Transform& tr = self->GetTransform();
    Vec3 pos = tr.Position();
    Vec3 to = target - pos;
    float len = glm::length(to);
    if (len > kSpinStepMetres) to *= kSpinStepMetres / len;
    yaw += turnRight ? kSpinStepDegrees : -kSpinStepDegrees;
    tr.SetPositionAndRotation(pos + to, QuatFromEuler({euler.x, yaw, euler.z}));
    co_await WaitSeconds(self->GetEngine().GetTime().FixedDeltaTime());
  }
  if (self) self->EndSpin();
}

void VehiclePhysics::EndSpin() {
  spinning_ = false;
  if (Rigidbody* body = body_.Get()) body->SetKinematic(false);
}

}  // namespace sr
