#include "vehicles/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/game_manager.h"
#include "platform/vehicle_physics.h"
#include "vehicles/m_vehicle_controller.h"

namespace sr {
namespace {

constexpr float kKmh = 3.6f;
// How far the route point search looks around the last point (points), and the deviation
// (m) past which the whole route is searched again (after a respawn, say).
constexpr int kSearchBack = 8;
constexpr int kSearchAhead = 40;
constexpr float kLostDistance = 18.0f;
// Speed planning looks this far ahead, metres.
constexpr float kPlanDistance = 140.0f;
constexpr float kMaxLookahead = 24.0f;
// Pedal law: the throttle opens with the speed deficit and the brake past a dead band (km/h).
constexpr float kThrottleBand = 6.0f;
constexpr float kBrakeDeadBand = 4.0f;
constexpr float kBrakeBand = 10.0f;
constexpr float kMaxBrake = 0.7f;
// Past this angle between the heading and the way the car moves, it is sliding (degrees).
constexpr float kSlideDegrees = 9.0f;
// Recovery: upside down (body up below this) for this long, or stuck below this speed.
constexpr float kFlippedUp = 0.25f;
constexpr float kFlippedSeconds = 1.2f;
constexpr float kStuckKmh = 3.0f;
constexpr float kStuckSeconds = 1.6f;
constexpr float kReverseSeconds = 1.4f;
// Ramming: drive this much faster than the target once close; after a hit (centres this
// close, metres) drop back this much slower than it. A target left behind within kWaitRange is
// waited for at kWaitKmh, in its way.
constexpr float kRamExtraKmh = 200.0f;
// Metres of run-up it drops back to after a hit (for at most kRamCooldown seconds).
constexpr float kRunUp = 40.0f;
// Overtaking a slower car: looked for along a ray from this far ahead of the centre and this
// high, this long; passed this many metres to the side, for this long after last seen.
constexpr float kOvertakeFrom = 2.6f;
constexpr float kOvertakeHeight = 0.6f;
constexpr float kOvertakeLook = 25.0f;
constexpr float kOvertakeOffset = 3.5f;
constexpr float kOvertakeHold = 1.5f;
// km/h over the speed the bends ahead allow that a chase may carry towards them.
constexpr float kBendMarginKmh = 10.0f;
// Cosine of the angle between route segments beyond which a route point lies in a bend.
constexpr float kStraightCos = 0.99985f;
// Metres the road may bend off the straight line to a chase target for the car to aim at it.
constexpr float kChaseStraightness = 3.0f;
constexpr float kContactRange = 5.2f;
constexpr float kRamCooldown = 4.0f;
constexpr float kBackOffKmh = 20.0f;
constexpr float kWaitRange = 70.0f;
constexpr float kWaitKmh = 15.0f;
constexpr float kSlowTargetKmh = 20.0f;

float Flat(Vec3 v, Vec3& unit) {
  v.y = 0.0f;
  const float len = glm::length(v);
  unit = len > 1e-5f ? v / len : Vec3(0.0f, 0.0f, 1.0f);
  return len;
}

}  // namespace

bool Autopilot::Waiting() const {
  if (startWhenActive && !startWhenActive->ActiveInHierarchy()) return true;
  if (waitForPlayer > 0.0f && !awake_) {
    const GameManager* gm = GameManager::instance;
    const Object* player = gm ? gm->vehicleObj : nullptr;
    if (!player) return false;
    return glm::length(player->GetTransform().Position() - GetTransform().Position()) >
           waitForPlayer;
  }
  return false;
}

void Autopilot::Start() {
  physics_ = Ref<VehiclePhysics>(GetObject().GetComponent<VehiclePhysics>());
  controller_ = Ref<M_VehicleController>(GetObject().GetComponent<M_VehicleController>());
  if (!physics_)
    Log::Error("Autopilot on \"{}\": no vehicle physics component", GetObject().Path());
  if (route.empty()) Log::Error("Autopilot on \"{}\": no route to drive", GetObject().Path());
  progress_ = 0;
}

void Autopilot::OnDisable() {
  Controls idle;
  Apply(idle);
}

void Autopilot::Locate(Vec3 position) {
  const int n = int(route.size());
  auto dist2 = [&](int i) {
    Vec3 d = route[size_t(i)].position - position;
    d.y *= 0.5f;  // heights matter less than the ground plan (ramps, jumps)
    return glm::dot(d, d);
  };
  int best = std::clamp(progress_, 0, n - 1);
  float bestD = dist2(best);
  for (int i = std::max(0, progress_ - kSearchBack); i < std::min(n, progress_ + kSearchAhead); ++i)
    if (float d = dist2(i); d < bestD) bestD = d, best = i;
  if (std::sqrt(bestD) > kLostDistance) {
    // Put back somewhere else: the nearest point not far beyond where it was.
    for (int i = 0; i < std::min(n, progress_ + kSearchAhead); ++i)
      if (float d = dist2(i); d < bestD) bestD = d, best = i;
  }
  progress_ = best;
  deviation_ = std::sqrt(bestD);
}

Vec3 Autopilot::LookaheadPoint(Vec3 position, float distance) const {
  const int n = int(route.size());
  Vec3 from = position;
  float left = distance;
  for (int i = progress_ + 1; i < n; ++i) {
    const Vec3 to = route[size_t(i)].position;
    const float seg = glm::length(to - from);
    if (seg >= left) return from + (to - from) * (left / std::max(seg, 1e-4f));
    left -= seg;
    from = to;
  }
  // Past the end: straight on along the last leg.
  if (n >= 2) {
    Vec3 dir;
    Flat(route[size_t(n - 1)].position - route[size_t(n - 2)].position, dir);
    return route[size_t(n - 1)].position + dir * left;
  }
  return route.back().position;
}

bool Autopilot::Bends(int i) const {
  const int n = int(route.size());
  if (i <= 0 || i + 1 >= n) return false;
  Vec3 a, b;
  if (Flat(route[size_t(i)].position - route[size_t(i - 1)].position, a) < 1e-3f ||
      Flat(route[size_t(i + 1)].position - route[size_t(i)].position, b) < 1e-3f)
    return false;
  return glm::dot(a, b) < kStraightCos;
}

float Autopilot::PlannedSpeed(float cap, bool bendsOnly) const {
  const int n = int(route.size());
  float best = cap;
  float along = 0.0f;
  for (int i = progress_; i < n && along < kPlanDistance; ++i) {
    if (i > progress_)
      along += glm::length(route[size_t(i)].position - route[size_t(i - 1)].position);
    // A ram may beat the route's targets on a straight and at its end (where a target may
    // stand), not in a bend or on a jump.
    if (bendsOnly && !route[size_t(i)].straight && !Bends(i)) continue;
    const float v = route[size_t(i)].speed / kKmh;
    const float reachable = std::sqrt(v * v + 2.0f * brakeDeceleration * along) * kKmh;
    best = std::min(best, reachable);
  }
  return best;
}

bool Autopilot::ChasePoint(Vec3 position, Vec3 forward, Vec3& aim, float& speed, bool& aimed) {
  aimed = false;
  Object* target = chaseTarget.Get();
  if (!target || !target->ActiveInHierarchy()) return false;
  const auto* body = target->GetComponent<Rigidbody>();
  // A wreck is kinematic: nothing left to chase.
  if (!body || body->IsKinematic()) return false;
  Vec3 dir;
  const float dist = Flat(body->Position() - position, dir);
  const float dt = GetEngine().GetTime().FixedDeltaTime();
  ramCooldown_ = std::max(0.0f, ramCooldown_ - dt);
  const float targetKmh = glm::length(body->Velocity()) * kKmh;
  if (glm::dot(dir, forward) < 0.3f) {
    // It fell behind (spun out, or was overtaken): wait in its way.
    if (dist < kWaitRange) {
      aim = LookaheadPoint(position, lookaheadBase);
      aimed = true;
      speed = kWaitKmh;
      return true;
    }
    return false;
  }
  // Out of reach, or across a turn (aimed at, the car would cut over the grass): close in
  // along the route.
  if (dist > chaseRange || !StraightTo(body->Position())) {
    speed = std::max(targetKmh + kRamExtraKmh, PlannedSpeed(speed));
    return true;
  }
  // Just hit it: drop back to a run-up's distance so the next hit is a hard one (a hit counts
  // by its speed); a target that hardly moves is backed away from.
  if (ramCooldown_ > 0.0f && dist > kRunUp) ramCooldown_ = 0.0f;
  // Backing away from a target that hardly moves goes on until there is room for the run-up.
  if (ramCooldown_ > 0.0f && targetKmh < kSlowTargetKmh && reverseTime_ > 0.0f)
    reverseTime_ = std::max(reverseTime_, dt * 2.0f);
  if (dist < kContactRange && ramCooldown_ <= 0.0f) {
    ramCooldown_ = kRamCooldown;
    if (targetKmh < kSlowTargetKmh) {
      reverseTime_ = kReverseSeconds;
      reverseSteer_ = 0.0f;
    }
  }
  const Vec3 v = body->Velocity();
  aim = body->Position() + v * std::min(0.5f, dist / 30.0f);
  aimed = true;
  speed = ramCooldown_ > 0.0f ? std::max(targetKmh - kBackOffKmh, 10.0f) : targetKmh + kRamExtraKmh;
  return true;
}

Vec3 Autopilot::Overtake(const Rigidbody& body, Vec3 forward, float dt) {
  overtakeTime_ = std::max(0.0f, overtakeTime_ - dt);
  PhysicsWorld* world = GetEngine().Service<PhysicsWorld>();
  const Vec3 right{forward.z, 0.0f, -forward.x};
  if (world) {
    // A slower car ahead that is not the one to ram: pass it on the side away from it.
    const Vec3 from = body.Position() + forward * kOvertakeFrom + kUp * kOvertakeHeight;
    RaycastHit hit;
    if (world->Raycast(from, forward, kOvertakeLook, hit) && hit.rigidbody &&
        &hit.rigidbody->GetObject() != chaseTarget.Get() &&
        hit.rigidbody->GetObject().GetComponent<VehiclePhysics>() &&
        glm::dot(body.Velocity() - hit.rigidbody->Velocity(), forward) > 0.0f) {
      const float side = glm::dot(hit.rigidbody->Position() - body.Position(), right);
      if (overtakeTime_ <= 0.0f) overtakeSide_ = side > 0.0f ? -1.0f : 1.0f;
      overtakeTime_ = kOvertakeHold;
    }
  }
  return overtakeTime_ > 0.0f ? right * (overtakeSide_ * kOvertakeOffset) : Vec3(0.0f);
}

bool Autopilot::StraightTo(Vec3 target) const {
  const int n = int(route.size());
  if (progress_ + 1 >= n) return true;
  const Vec3 from = route[size_t(progress_)].position;
  Vec3 along;
  if (Flat(route[size_t(progress_ + 1)].position - from, along) < 1e-3f) return true;
  // Every route point up to the target's stays close to the line from here along the road.
  for (int i = progress_ + 1; i < n; ++i) {
    const Vec3 d = route[size_t(i)].position - from;
    const float ahead = glm::dot(Vec3(d.x, 0.0f, d.z), along);
    if (ahead > glm::dot(Vec3(target.x - from.x, 0.0f, target.z - from.z), along)) return true;
    const float side = std::fabs(along.z * d.x - along.x * d.z);
    if (side > kChaseStraightness) return false;
  }
  return true;
}

float Autopilot::SteerTowards(Vec3 position, Vec3 forward, Vec3 aim, float speedKmh) const {
  Vec3 dir;
  const float dist = Flat(aim - position, dir);
  if (dist < 0.5f) return 0.0f;
  // Signed angle from the car's heading to the aim point, positive to the right.
  const float cross = forward.z * dir.x - forward.x * dir.z;
  const float alpha = std::atan2(cross, glm::dot(forward, dir));
  const float curvature = 2.0f * std::sin(alpha) / dist;
  const float wheelAngle = std::atan(curvature * wheelbase) * kRadToDeg;
  const VehiclePhysics* p = physics_.Get();
  float lock = 30.0f;
  if (p) {
    const float ease = Clamp01(speedKmh / std::max(p->carSettings.forwardSpeedLimit, 1.0f));
    lock = Lerp(p->tuning.maxSteerAngle, p->tuning.highSpeedSteerAngle, ease);
  }
  return std::clamp(wheelAngle / std::max(lock, 1.0f), -1.0f, 1.0f);
}

void Autopilot::Recover(float dt, float wantedKmh, float speedKmh, Controls& out) {
  VehiclePhysics& p = *physics_;
  const Rigidbody* body = p.BodyOrNull();
  if (!body) return;
  const float up = (body->Rotation() * kUp).y;
  flippedTime_ = up < kFlippedUp ? flippedTime_ + dt : 0.0f;
  if (flippedTime_ > kFlippedSeconds) {
    flippedTime_ = 0.0f;
    Right();
    return;
  }
  if (reverseTime_ > 0.0f) {
    reverseTime_ -= dt;
    out.accel = 0.0f;
    out.brake = 1.0f;
    out.steer = reverseSteer_;
    return;
  }
  const bool stuck = wantedKmh > 10.0f && speedKmh < kStuckKmh && p.GroundedWheels() > 0;
  stuckTime_ = stuck ? stuckTime_ + dt : 0.0f;
  if (stuckTime_ > kStuckSeconds) {
    stuckTime_ = 0.0f;
    reverseTime_ = kReverseSeconds;
    // Back out turning the nose towards the route.
    reverseSteer_ = -out.steer >= 0.0f ? 1.0f : -1.0f;
    ++reversals_;
  }
}

void Autopilot::Right() {
  ++rightings_;
  GameManager* gm = GameManager::instance;
  if (gm && gm->vehicleObj == &GetObject()) {
    gm->reset();  // the scene's righting control
    return;
  }
  // A vehicle of the level (an enemy) rights itself the same way.
  Transform& t = GetTransform();
  Vec3 dir;
  Flat(t.Forward(), dir);
  const float heading = std::atan2(dir.x, dir.z) * kRadToDeg;
  t.SetPositionAndRotation(t.Position() + Vec3(0.0f, 1.5f, 0.0f),
                           QuatFromEuler({0.0f, heading, 0.0f}));
}

void Autopilot::Apply(const Controls& c) {
  last_ = c;
  if (M_VehicleController* mc = controller_.Get()) {
    mc->CarAccelForward(c.accel);
    mc->CarAccelBack(c.brake);
    // The on-screen wheel gives currentSteerInputUser x amount.
    const float unit = std::max(mc->currentSteerInputUser, 1e-3f);
    mc->CarSteer(std::clamp(c.steer / unit, -1.0f, 1.0f));
    return;
  }
  if (VehiclePhysics* p = physics_.Get()) {
    p->input.forwardAcceleration = c.accel;
    p->input.backwardAcceleration = c.brake;
    p->input.steer = c.steer;
  }
}

void Autopilot::FixedUpdate() {
  VehiclePhysics* p = physics_.Get();
  if (!p || !p->BodyOrNull() || route.empty()) return;
  Controls c;
  if (Waiting()) {
    Apply(c);
    return;
  }
  awake_ = true;
  const float dt = GetEngine().GetTime().FixedDeltaTime();
  const Rigidbody& body = p->Body();
  const Vec3 position = body.Position();
  Vec3 forward;
  Flat(body.Rotation() * kForward, forward);
  const float speed = p->Speed();

  Locate(position);
  float cap = p->carSettings.forwardSpeedLimit;
  if (speedCap > 0.0f) cap = std::min(cap, speedCap);
  float wanted = PlannedSpeed(cap);
  Vec3 aim;
  float ramSpeed = cap;
  bool aimed = false;
  if (ChasePoint(position, forward, aim, ramSpeed, aimed)) {
    // Closes on the target faster than the route's straights ask, but no faster than the
    // bends ahead allow: a turn taken too fast puts the car on the grass, which holds it back.
    wanted = std::min({cap, PlannedSpeed(cap, true) + kBendMarginKmh, ramSpeed});
  }
  if (!aimed) {
    const float ahead =
        std::min(kMaxLookahead, lookaheadBase + lookaheadTime * std::max(speed, 0.0f) / kKmh);
    aim = LookaheadPoint(position, ahead) + Overtake(body, forward, dt);
  }

  const bool airborne = p->GroundedWheels() == 0;
  c.steer = airborne ? 0.0f : SteerTowards(position, forward, aim, speed);
  const float deficit = wanted - speed;
  if (deficit > -kBrakeDeadBand) {
    c.accel = Clamp01(0.25f + deficit / kThrottleBand);
  } else if (p->ForwardSpeed() > 1.0f) {
    // Brake less the more it steers, so the tail stays behind.
    c.brake = Clamp01((-deficit - kBrakeDeadBand) / kBrakeBand) * kMaxBrake *
              (1.0f - 0.8f * std::fabs(c.steer));
  }
  if (route[size_t(progress_)].straight && !airborne) c.brake = 0.0f;
  // Sliding: the car moves well off its heading. Let go of the brake, ease the throttle and
  // steer along the way it is going, as a driver catches a slide.
  Vec3 moving;
  const float flatSpeed = Flat(body.Velocity(), moving);
  if (!airborne && flatSpeed > 5.0f) {
    const float slip =
        std::atan2(forward.z * moving.x - forward.x * moving.z, glm::dot(forward, moving)) *
        kRadToDeg;
    if (std::fabs(slip) > kSlideDegrees && std::fabs(slip) < 120.0f) {
      c.brake = 0.0f;
      c.accel = std::min(c.accel, 0.3f);
      c.steer = std::clamp(slip / 25.0f, -1.0f, 1.0f);
    }
  }
  Recover(dt, wanted, speed, c);
  Apply(c);
}

}  // namespace sr
