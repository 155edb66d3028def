#pragma once
// A driver that follows a route: a line of waypoints with target speeds, as a level's track
// gives it. On the player's vehicle it works the same controls as the on-screen pedals and
// steering (M_VehicleController's CarAccelForward, CarAccelBack and CarSteer), so the turn
// assist, the hurdle spin's dead pedals and everything else of the player's controller still
// apply; on a vehicle without that controller (an enemy car) it writes the vehicle physics
// component's inputs itself.
//
// Steering is pure pursuit of a point a speed-dependent distance ahead on the route; the
// speed is the lowest that still lets the car brake to every target ahead in time; airborne
// it holds the wheel straight. It rights an overturned car with the scene's righting control
// and backs out when stuck. With a chase target it leaves the route to ram the target once it
// is close ahead on a straight, no faster than the road ahead allows.
//
// Control runs in FixedUpdate, once per physics step, so a run is deterministic.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sr {

class M_VehicleController;
class Object;
class Rigidbody;
class VehiclePhysics;

/// One point of a route.
struct AutopilotWaypoint {
  /// World position on the road surface, metres.
  Vec3 position{0.0f};
  /// Target speed when passing it, km/h (0 at the end of a route: stop there).
  float speed = 0.0f;
  /// On a ramp or over a gap: keep the wheel straight and the speed up.
  bool straight = false;
};

class Autopilot : public Behaviour {
 public:
  /// The route in driving order (scene data; set before the component starts).
  std::vector<AutopilotWaypoint> route;
  /// Drives only once this object is active in the hierarchy (the HUD, shown at the start
  /// signal); null drives at once.
  Object* startWhenActive = nullptr;
  /// When above 0: stays parked until the level manager's vehicle (the player's) comes within
  /// this many metres, then drives (an enemy that flees as the player arrives).
  float waitForPlayer = 0.0f;
  /// A vehicle to ram: once it is within `chaseRange` m ahead, the autopilot drives at it.
  ObjectRef chaseTarget;
  float chaseRange = 60.0f;
  /// Speed limit of its own, km/h (0: none beyond the route and the vehicle).
  float speedCap = 0.0f;

  // Tuning.
  /// Sideways and braking acceleration it plans with, m/s².
  float brakeDeceleration = 4.5f;
  /// Look-ahead distance: `lookaheadBase` + `lookaheadTime` x speed (m/s), at most 24 m.
  float lookaheadBase = 5.0f;
  float lookaheadTime = 0.45f;
  /// Wheelbase used for the steering geometry, metres.
  float wheelbase = 2.5f;

  /// Index of the route point it is at (the nearest one, searched near the last).
  int Progress() const { return progress_; }
  /// Distance from the vehicle to its route point, metres.
  float Deviation() const { return deviation_; }
  /// Rightings and reversing manoeuvres so far.
  int Rightings() const { return rightings_; }
  int Reversals() const { return reversals_; }
  /// The controls of the last step: steering -1..1 of the lock, accelerator and brake 0..1.
  float LastSteer() const { return last_.steer; }
  float LastAccel() const { return last_.accel; }
  float LastBrake() const { return last_.brake; }
  /// True while it waits for `startWhenActive` or for the player to come near.
  bool Waiting() const;

  void Start() override;
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  struct Controls {
    float accel = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;  // -1..1 of the steering lock
  };

  void Locate(Vec3 position);
  Vec3 LookaheadPoint(Vec3 position, float distance) const;
  /// The highest speed from which the car can still slow to every target ahead in time; with
  /// `bendsOnly`, to the targets in bends and on jumps.
  float PlannedSpeed(float speedCap, bool bendsOnly = false) const;
  /// Route point `i` lies in a bend (the first and last never do).
  bool Bends(int i) const;
  /// With a chase target ahead: the speed to close on it and, when `aimed`, the point to
  /// steer at instead of the route.
  bool ChasePoint(Vec3 position, Vec3 forward, Vec3& aim, float& speed, bool& aimed);
  /// The road runs straight from the car's route point to the one beside `target`.
  bool StraightTo(Vec3 target) const;
  /// Offset of the aim point that takes the car past a slower car ahead (zero when none).
  Vec3 Overtake(const Rigidbody& body, Vec3 forward, float dt);
  float SteerTowards(Vec3 position, Vec3 forward, Vec3 aim, float speedKmh) const;
  /// Rights the car when overturned and backs out when stuck; may take over `out`.
  void Recover(float dt, float wantedKmh, float speedKmh, Controls& out);
  void Right();
  void Apply(const Controls& c);

  Controls last_;
  Ref<VehiclePhysics> physics_;
  Ref<M_VehicleController> controller_;
  int progress_ = 0;
  float deviation_ = 0.0f;
  float flippedTime_ = 0.0f;
  float stuckTime_ = 0.0f;
  float reverseTime_ = 0.0f;
  float reverseSteer_ = 0.0f;
  float ramCooldown_ = 0.0f;
  float overtakeTime_ = 0.0f;
  float overtakeSide_ = 1.0f;
  bool awake_ = false;
  int rightings_ = 0;
  int reversals_ = 0;
};

}  // namespace sr
