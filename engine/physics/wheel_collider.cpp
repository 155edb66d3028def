// Ray-cast wheel: suspension from one ray per step, tyre forces from an implicit slip solve.
//
// Tyre model. In each direction the total tyre impulse P of the step must match the curve at
// the slip the step ends with: P = dt · load · grip(S − k·P), where S is the slip before the
// tyre acts and k the slip one N s removes (through the body's effective mass and, lengthwise,
// the wheel's spin inertia). Solving for P instead of using the slip at the start of the step
// keeps a stiff tyre stable at 50 Hz: it never overshoots, and a spun wheel grips again within
// a step. A contact creeping slower than kStickSpeed sticks when the grip allows, so a braked
// car stands still on a slope. A friction ellipse shares the grip between driving and
// cornering, so a locked (hand-braked) wheel slides sideways. The four tyres of a body act on
// one another through the body, so the world solves them together in a few sweeps (projected
// Gauss-Seidel), each sweep re-solving every tyre's total impulse against the others' latest.

#include "engine/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace sr {
namespace {

// Slips are measured against at least this speed, so they stay finite near standstill.
constexpr float kSlipSpeed = 1.0f;
constexpr float kStickSpeed = 0.1f;  // m/s
constexpr float kMaxSpin = 400.0f;   // rad/s

float Sign(float x) {
  return x < 0.0f ? -1.0f : 1.0f;
}

/// Total impulse X (with the sign of `s`) such that |X| = a · grip(|s| − k|X|); `residual` gets
/// the slip left, |s| − k|X|.
float SolveGrip(const WheelFrictionCurve& c, float a, float s, float k, float ref,
                float& residual) {
  float S = std::fabs(s);
  if (S <= 0.0f || a <= 0.0f || k <= 0.0f) {
    residual = S;
    return 0.0f;
  }
  float full = S / k;  // the impulse that takes all the slip away
  if (S * ref < kStickSpeed && full <= a * c.Peak()) {
    residual = 0.0f;
    return Sign(s) * full;
  }
  float xe = std::max(c.extremumSlip, 1e-4f);
  float ye = std::max(c.extremumValue, 0.0f) * c.stiffness;
  // Rising branch, grip = ye · t (2 − t) with t = u / xe: a quadratic in the residual u.
  float A = k * a * ye / (xe * xe), B = 2.0f * k * a * ye / xe + 1.0f;
  float disc = B * B - 4.0f * A * S;
  if (disc >= 0.0f) {
    float u = 2.0f * S / (B + std::sqrt(disc));
    if (u <= xe) {
      residual = u;
      return Sign(s) * (S - u) / k;
    }
  }
  // Past the peak. Flat tail first: u = S − k a ya.
  float ya = std::max(c.asymptoteValue, 0.0f) * c.stiffness;
  float xa = std::max(c.asymptoteSlip, xe);
  float u = S - k * a * ya;
  if (u >= xa) {
    residual = u;
    return Sign(s) * a * ya;
  }
  // Between the peak and the tail: bisect (S - u)/k = a grip(u) for u in [xe, min(S, xa)].
  float lo = xe, hi = std::min(S, xa);
  for (int i = 0; i < 16; ++i) {
    float mid = 0.5f * (lo + hi);
    if ((S - mid) / k > a * c.Evaluate(mid))
      lo = mid;
    else
      hi = mid;
  }
  residual = 0.5f * (lo + hi);
  return Sign(s) * (S - residual) / k;
}

}  // namespace

WheelCollider::WheelCollider() : contact_(std::make_unique<WheelState>()) {}

WheelCollider::WheelCollider(const WheelSettings& settings)
    : settings_(settings), contact_(std::make_unique<WheelState>()) {}

WheelCollider::~WheelCollider() {
  Detach();
}

float WheelCollider::Rpm() const {
  return omega_ * 60.0f / (2.0f * kPi);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  position = centerWorld_;
  rotation = steerRotation_ * AngleAxis(spin_ * kRadToDeg, kRight);
}

void WheelCollider::OnEnable() {
  auto* world = GetEngine().Service<PhysicsWorld>();
  if (!world) {
    if (!warned_)
      Log::Error("WheelCollider on \"{}\": the engine has no PhysicsWorld", GetObject().Path());
    warned_ = true;
    return;
  }
  if (core_) return;
  core_ = &world->Core();
  core_->AddWheel(*this);
}

void WheelCollider::OnDisable() {
  Detach();
}

void WheelCollider::Detach() {
  if (core_) core_->RemoveWheel(*this);
  core_ = nullptr;
  body_ = nullptr;
  grounded_ = false;
  contact_->active = false;
}

void WheelCollider::Airborne(float dt) {
  const WheelSettings& s = settings_;
  float inertia = std::max(0.5f * s.mass * s.radius * s.radius, 1e-3f);
  omega_ += motorTorque_ * dt / inertia;
  omega_ -= omega_ * std::min(1.0f, s.dampingRate * dt / inertia);
  float brake = brakeTorque_ * dt / inertia;
  omega_ = std::fabs(omega_) <= brake ? 0.0f : omega_ - Sign(omega_) * brake;
  omega_ = std::clamp(omega_, -kMaxSpin, kMaxSpin);
  spin_ = std::fmod(spin_ + omega_ * dt, 2.0f * kPi);
  grounded_ = false;
  compression_ = 0.0f;
  hit_ = WheelHit();
}

// Where the suspension sits on the body this step.
struct WheelCollider::Mount {
  Vec3 top{0.0f};                         // suspension top, world
  Vec3 up{0.0f};                          // the wheel's up axis, world (the travel runs down it)
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // the wheel object's world rotation, unsteered
  float travel = 0.0f;
  float radius = 0.0f;
};

// The ground the wheel's ray found, and how impulses reach the body and a body underneath.
struct WheelCollider::Ground {
  Ground(btRigidBody& body, const RaycastHit& ray, const Mount& m)
      : rb(body),
        ground(ray.rigidbody && ray.rigidbody->State().body ? ray.rigidbody->State().body.get()
                                                            : nullptr),
        pushed(ground && !ray.rigidbody->IsKinematic() ? ground : nullptr),
        point(ToBt(ray.point)),
        normal(ToBt(ray.normal)),
        up(ToBt(m.up)),
        top(ToBt(m.top)),
        com(rb.getCenterOfMassPosition()) {}

  btVector3 RelativeVelocity(const btVector3& at) const {
    btVector3 v = rb.getVelocityInLocalPoint(at - com);
    if (ground) v -= ground->getVelocityInLocalPoint(at - ground->getCenterOfMassPosition());
    return v;
  }
  void Push(const btVector3& impulse, const btVector3& at) const {
    rb.applyImpulse(impulse, at - com);
    if (pushed) pushed->applyImpulse(-impulse, at - pushed->getCenterOfMassPosition());
  }
  /// Impulse per unit of velocity change at `at` along `dir`, both bodies together.
  float Denominator(const btVector3& at, const btVector3& dir) const {
    float d = rb.computeImpulseDenominator(at, dir);
    if (pushed) d += pushed->computeImpulseDenominator(at, dir);
    return d;
  }

  btRigidBody& rb;
  btRigidBody* ground;  // a body under the wheel
  btRigidBody* pushed;  // the same when it is dynamic: it takes the reactions
  btVector3 point, normal, up, top, com;
};

void WheelCollider::Prepare(PhysicsCore& core, float dt) {
  contact_->active = false;
  if (!FindBody(core)) {
    grounded_ = false;
    return;
  }
  btRigidBody& rb = *body_->State().body;
  if (motorTorque_ != 0.0f) rb.activate(true);
  const Mount m = MountOnBody(rb);
  if (body_->State().kinematic) {
    grounded_ = false;
    compression_ = 0.0f;
    centerWorld_ = m.top - m.up * m.travel;
    return;
  }
  if (!rb.isActive()) {
    // Asleep: Bullet would drop the impulses anyway; the wheel rests where it stood.
    omega_ = 0.0f;
    centerWorld_ = m.top - m.up * (grounded_ ? m.travel * (1.0f - compression_) : m.travel);
    return;
  }
  RaycastHit ray;
  if (!core.Raycast(m.top, -m.up, m.travel + m.radius, &ray,
                    core.MaskOf(body_->GetObject().Layer()), QueryTriggers::Ignore, body_)) {
    centerWorld_ = m.top - m.up * m.travel;
    Airborne(dt);
    return;
  }
  float length = ray.distance - m.radius;
  float compression = m.travel - length;  // metres; above `travel` the suspension has bottomed
  compression_ = m.travel > 0.0f ? std::clamp(compression / m.travel, 0.0f, 1.0f) : 1.0f;
  centerWorld_ = m.top - m.up * std::max(length, 0.0f);

  const Ground g(rb, ray, m);
  const float force = Suspend(g, m, compression, dt);
  StartSpin(dt);
  SetUpTyre(g, m, force, dt);
  grounded_ = true;
  hit_.point = ray.point;
  hit_.normal = ray.normal;
  hit_.forwardDir = ToVec3(contact_->fwd);
  hit_.sidewaysDir = ToVec3(contact_->side);
  hit_.force = force;
  hit_.collider = ray.collider;
}

bool WheelCollider::FindBody(PhysicsCore& core) {
  // The body may have joined after the wheel, or changed.
  if (body_ && body_->State().core == &core && body_->State().inBullet) return true;
  body_ = nullptr;
  for (Object* o = &GetObject(); o && !body_; o = o->Parent()) {
    Rigidbody* b = o->GetComponent<Rigidbody>();
    if (b && b->State().core == &core && b->State().inBullet) body_ = b;
  }
  return body_ != nullptr;
}

WheelCollider::Mount WheelCollider::MountOnBody(const btRigidBody& rb) {
  // The suspension top from the body's physics pose and the wheel's place on the body.
  const WheelSettings& s = settings_;
  const btTransform& frame = rb.getWorldTransform();
  Quat bodyRot = ToQuat(frame.getRotation());
  Vec3 objectPos = ToVec3(frame.getOrigin()) - bodyRot * body_->State().com;
  Vec3 scale;
  Pose rel = RelativePose(GetTransform(), body_->GetObject(), &scale);
  Mount m;
  m.rotation = bodyRot * rel.rotation;
  m.top = objectPos + bodyRot * (rel.position + rel.rotation * (s.center * scale));
  m.up = m.rotation * kUp;
  m.travel = std::max(s.suspensionDistance, 0.0f);
  m.radius = std::max(s.radius, 0.01f);
  steerRotation_ = m.rotation * AngleAxis(steerAngle_, kUp);
  return m;
}

float WheelCollider::Suspend(const Ground& g, const Mount& m, float compression, float dt) {
  // Spring on the compression past its free point, damper on its rate.
  const WheelSettings& s = settings_;
  float rate = -g.RelativeVelocity(g.point).dot(g.up);  // > 0 while compressing
  const SuspensionSpring& sp = s.spring;
  float damper = rate >= 0.0f || sp.reboundDamper < 0.0f ? sp.damper : sp.reboundDamper;
  float force =
      sp.spring * (std::min(compression, m.travel) - m.travel * sp.targetPosition) + damper * rate;
  force = std::clamp(force, 0.0f, std::max(s.maxSuspensionForce, 0.0f));
  g.Push(g.normal * (force * dt), g.point);
  // Bottomed out: stop the approach at once, as a hard stop would.
  if (compression >= m.travel) {
    float approach = g.RelativeVelocity(g.top).dot(g.up);
    if (approach < 0.0f) {
      float j = -approach / g.Denominator(g.top, g.up);
      g.Push(g.up * j, g.top);
      force += j / dt;
    }
  }
  return force;
}

void WheelCollider::StartSpin(float dt) {
  // Motor, bearing damping, then the brake (which may hold the wheel still).
  WheelState& c = *contact_;
  const WheelSettings& s = settings_;
  float radius = std::max(s.radius, 0.01f);
  c.inertia = std::max(0.5f * s.mass * radius * radius, 1e-3f);
  float w = omega_ + motorTorque_ * dt / c.inertia;
  w -= w * std::min(1.0f, s.dampingRate * dt / c.inertia);
  float brakeImpulse = brakeTorque_ * dt;
  c.held = 0.0f;
  if (std::fabs(w) * c.inertia <= brakeImpulse) {
    c.held = brakeImpulse - std::fabs(w) * c.inertia;
    w = 0.0f;
  } else {
    w -= Sign(w) * brakeImpulse / c.inertia;
  }
  c.spin = w;
}

void WheelCollider::SetUpTyre(const Ground& g, const Mount& m, float force, float dt) {
  // The tyre frame on the ground plane.
  WheelState& c = *contact_;
  btRigidBody& rb = g.rb;
  btVector3 heading = ToBt(steerRotation_ * kForward);
  btVector3 fwd = heading - g.normal * heading.dot(g.normal);
  if (fwd.length2() < 1e-8f) fwd = ToBt(m.rotation * kForward);
  fwd.normalize();
  c.body = &rb;
  c.ground = g.pushed;
  c.point = g.point;
  c.at = g.point + g.normal * settings_.forceAppPointDistance;
  c.fwd = fwd;
  c.side = g.normal.cross(fwd).normalized();
  // Friction works on the velocity the step will end with: the forces Bullet adds during the
  // step (gravity, the body's own forces) count, or a braked car would creep down a slope.
  c.dv = (rb.getTotalForce() * rb.getInvMass() + rb.getGravity()) * dt;
  c.dw = rb.getInvInertiaTensorWorld() * rb.getTotalTorque() * dt;
  c.load = force * dt;
  c.ref = std::max(std::fabs(g.RelativeVelocity(g.point).dot(fwd)), kSlipSpeed);
  // Slip removed per N s of tyre impulse; a held wheel does not turn, so its spin inertia
  // takes no part.
  c.kLong =
      ((c.held > 0.0f ? 0.0f : m.radius * m.radius / c.inertia) + g.Denominator(c.at, c.fwd)) /
      c.ref;
  c.kLat = g.Denominator(c.at, c.side) / c.ref;
  c.pLong = c.pLat = 0.0f;
  c.slipLong = c.slipLat = 0.0f;
  c.active = true;
}

void WheelCollider::SolveTyre() {
  WheelState& c = *contact_;
  if (!c.active) return;
  btRigidBody& rb = *c.body;
  const WheelSettings& s = settings_;
  float radius = std::max(s.radius, 0.01f);
  btVector3 com = rb.getCenterOfMassPosition();
  btVector3 r = c.point - com;
  btVector3 v = rb.getVelocityInLocalPoint(r) + c.dv + c.dw.cross(r);
  if (c.ground)
    v -= c.ground->getVelocityInLocalPoint(c.point - c.ground->getCenterOfMassPosition());
  float vLong = v.dot(c.fwd), vLat = v.dot(c.side);

  // Slips as if this tyre had not acted yet this step (the others' impulses stay applied).
  float sLong = (c.spin * radius - vLong) / c.ref + c.kLong * c.pLong;
  float sLat = vLat / c.ref + c.kLat * c.pLat;
  float pLong = SolveGrip(s.forwardFriction, c.load, sLong, c.kLong, c.ref, c.slipLong);
  float pLat = SolveGrip(s.sidewaysFriction, c.load, sLat, c.kLat, c.ref, c.slipLat);
  // Friction ellipse: the two directions share one tyre.
  float maxLong = c.load * s.forwardFriction.Peak(), maxLat = c.load * s.sidewaysFriction.Peak();
  float use = (maxLong > 0.0f ? (pLong / maxLong) * (pLong / maxLong) : 0.0f) +
              (maxLat > 0.0f ? (pLat / maxLat) * (pLat / maxLat) : 0.0f);
  if (use > 1.0f) {
    float k = 1.0f / std::sqrt(use);
    c.slipLong += std::fabs(pLong) * (1.0f - k) * c.kLong;
    c.slipLat += std::fabs(pLat) * (1.0f - k) * c.kLat;
    pLong *= k;
    pLat *= k;
  }
  c.slipLong *= Sign(sLong);
  c.slipLat *= Sign(sLat);
  float dLong = pLong - c.pLong, dLat = pLat - c.pLat;
  c.pLong = pLong;
  c.pLat = pLat;
  btVector3 impulse = c.fwd * dLong - c.side * dLat;
  rb.applyImpulse(impulse, c.at - com);
  if (c.ground) c.ground->applyImpulse(-impulse, c.at - c.ground->getCenterOfMassPosition());
  // The ground's reaction turns the wheel back towards rolling.
  if (c.held <= 0.0f) c.spin -= dLong * radius / c.inertia;
}

void WheelCollider::Finish(float dt) {
  WheelState& c = *contact_;
  if (!c.active) return;
  float radius = std::max(settings_.radius, 0.01f);
  float w = c.spin;
  if (c.held > 0.0f) {
    // The brake holds the wheel unless the tyre's torque beats what is left of it.
    float torque = c.pLong * radius;
    w = std::fabs(torque) > c.held ? -Sign(torque) * (std::fabs(torque) - c.held) / c.inertia
                                   : 0.0f;
  }
  omega_ = std::clamp(w, -kMaxSpin, kMaxSpin);
  spin_ = std::fmod(spin_ + omega_ * dt, 2.0f * kPi);
  hit_.forwardSlip = c.slipLong;
  hit_.sidewaysSlip = c.slipLat;
  c.active = false;
}

}  // namespace sr
