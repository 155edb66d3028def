#pragma once
// The opponent driver, on the same object as the vehicle physics component. It drives at a
// constant half throttle; steers with the turn assist that the turn markers it enters arm
// (the player's assist in the same form); steers back from grass verges inside markers; looks
// ahead and to both sides with three obstacle rays; spins past a hurdle it hits above
// 50 km/h; is put back at its last checkpoint after 3 s in total below 5 km/h; and counts
// the level's lap checkpoints, parking the vehicle once it has driven the race's laps.
//
// How the rays combine (every frame, before the assist's probe):
//  - Forward ray, 20 m: a car ("Player", "Opponent") blocks the way while we close on it or
//    are within kCarGap of it; any other obstacle blocks it while it is there. Blocked, the
//    driver lifts the throttle and brakes (backward acceleration input 1) until it is down to
//    kHoldSpeed, then stands (input 0, as the pedal would reverse the car from a stop); the
//    brake is let go and the throttle comes back as soon as the way is clear. A hurdle
//    ("LeftHurdle", "RightHurdle") starts a swerve of +-0.5 that lasts until the point where
//    the ray last met the hurdle is kAvoidClearance to the side, or behind the car. Driving
//    surfaces (road, verge and turn tags) never block.
//  - Side rays, 5 m: an obstacle on the left steers +0.5, on the right -0.5; both cancel.
//  - A swerve beats the side rays; inside a marker a verge correction of the probe beats both.
//
// Course keeping, the driver's own steering when no verge or swerve asks: when the level lays
// the lap's centre line (AutoDrive points on the lap checkpoints' parent), the driver keeps
// the lane of its grid slot along it (LaneKeeping), in and out of markers, and the side rays
// add their share to it, so a car pushed over by a neighbour stays on the road; a hurdle
// swerve takes a lane on the other half of the road until the hurdle is behind. Without a
// line, outside markers it steers back onto the heading of the last marker (the start heading
// before the first), the side rays win over that, and inside markers the assist steers alone.
//
// Steering input := steerInputUser + steerInputAI; throttle input := currentAccel, or 0 while
// the way is blocked.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "vehicles/hurdle_spin.h"
#include "vehicles/lane_keeping.h"

namespace sr {

class Object;
class ParticleSystem;
class Rigidbody;
class Transform;
class TurnAngleTrigger;
class VehiclePhysics;

class M_VehicleControllerAI : public Behaviour {
 public:
  /// Below this speed (km/h) time counts towards recovery; recovery after this many seconds.
  static constexpr float kStuckSpeed = 5.0f;
  static constexpr float kStuckSeconds = 3.0f;
  /// Ray lengths, metres.
  static constexpr float kForwardRayLength = 20.0f;
  static constexpr float kSideRayLength = 5.0f;
  static constexpr float kProbeLength = 1.0f;
  /// Steering share of an obstacle ray.
  static constexpr float kRaySteer = 0.5f;
  /// A hurdle swerve lasts until the edge of the hurdle last seen is this far (m) to the side
  /// of the car's centre line, or is behind, or kAvoidMax seconds have passed.
  static constexpr float kAvoidClearance = 2.0f;
  /// Metres off the lap's line, on the half of the road away from a hurdle, of the lane a
  /// swerve takes.
  static constexpr float kAvoidLane = 2.0f;
  /// Gain (1/s) with which a swerve closes on that lane: the hurdle is seen 20 m ahead.
  static constexpr float kSwerveGain = 3.0f;
  static constexpr float kAvoidMax = 1.5f;
  /// Metres behind a car within which the driver brakes even when not closing in.
  static constexpr float kCarGap = 8.0f;
  /// Forward speed (km/h) below which a blocked driver stops braking and stands.
  static constexpr float kHoldSpeed = 2.0f;
  /// Heading error (degrees) at which the course keeping steers its full share kCourseSteer.
  static constexpr float kCourseFullError = 30.0f;
  static constexpr float kCourseSteer = 0.5f;
  /// Seconds ahead for which the course keeping predicts the heading.
  static constexpr float kCourseLead = 0.5f;
  /// A hurdle hit above this speed (km/h) spins the vehicle.
  static constexpr float kSpinSpeed = 50.0f;
  /// Throttle from start.
  static constexpr float kThrottle = 0.5f;

  // ---- Scene data and state ----------------------------------------------------------------

  /// The vehicle's own node (at start).
  Transform* m_Transform = nullptr;
  /// The vehicle physics component on the same object (at start); empty leaves it idle.
  Ref<VehiclePhysics> vehicleControl;
  /// Played at the contact point of collisions with anything but road and verges (scene).
  ParticleSystem* psCollision = nullptr;
  /// The checkpoint to pass next (at start: the track's first).
  Object* nextLapTrigger = nullptr;
  /// Where recovery puts the vehicle, and its yaw in degrees there.
  Vec3 lastSavedPos{0.0f};
  float lastSavedRotAngle = 0.0f;
  /// The driver's own steering: rays, verges and course keeping.
  float steerInputUser = 0.0f;
  /// The turn assist's steering.
  float steerInputAI = 0.0f;
  /// Throttle written every frame; kThrottle from start.
  float currentAccel = 0.0f;
  /// Origins of the surface probe (along its down axis) and of the forward, left (along its
  /// -right axis) and right rays (scene; a missing one switches its ray off).
  Object* rayCastDown = nullptr;
  Object* rayCastForward = nullptr;
  Object* rayCastLeft = nullptr;
  Object* rayCastRight = nullptr;
  /// Checkpoints passed in the current lap; -1 until the start line is passed.
  int checkPointCounter = -1;
  /// Checkpoints in one lap (at start).
  int totalCheckPoints = 0;
  /// Laps completed.
  int currentLap = 0;
  /// Heading (degrees) at which the armed assist releases; the start heading until the first
  /// marker.
  float targetAngle = 0.0f;
  /// The armed turn goes left (heading decreasing).
  bool isMovingLeft = false;
  /// Inside a turn marker: the surface probe and the release rule run every frame.
  bool isInTrigger = false;
  /// The trigger-stay steering law may run.
  bool canTriggerStay = false;
  /// On the lower grass strip: the assist contributes nothing.
  bool isOnGrass = false;
  /// During the hurdle spin.
  bool isInCollisionState = false;
  /// The visual body scaled by the body bounce: the first child (at start).
  Object* body = nullptr;
  /// Step of the body bounce.
  WaitSeconds wait{0.04f};
  /// Seconds spent below kStuckSpeed since the last recovery (slow moments add up).
  float speedTimer = 0.0f;
  /// The last turn marker entered, or none after entering a volume without one.
  Ref<TurnAngleTrigger> tat;
  /// Tags and names the driver recognises.
  std::string TurnUpper = "TurnUpper";
  std::string PlayerTag = "Player";
  std::string Opponent = "Opponent";
  std::string TurnLower = "TurnLower";
  std::string Grass = "Grass";
  std::string Sand = "Sand";
  std::string Snow = "Snow";
  std::string Road = "Road";
  std::string grassLower = "grassLower";
  std::string grassUpper = "grassUpper";
  std::string LeftHurdle = "LeftHurdle";
  std::string RightHurdle = "RightHurdle";
  std::string LapCheckPoint = "LapCheckPoint";
  /// The last speed factor (0.5, 0.6 or 1).
  float speedFactor = 0.0f;
  /// 1 on a lower turn surface, 1.2 on an upper one.
  float roadFactor = 1.0f;
  /// Target point of the hurdle spin, a child of the vehicle (scene).
  Object* hitMovePos = nullptr;

  // ---- Operations -----------------------------------------------------------------------------

  /// Ends the assist: no more assist steering, heading snapped onto targetAngle.
  void ReleaseCar();
  /// The hurdle spin, one step a frame (+12 degrees a step when `Right`, else -12).
  Routine Spin(bool Right);
  /// The body bounce on `body`, for ever.
  Routine BodyAnim();

  /// Metres the car is right of its lane on the lap's line (0 without one).
  float LaneError() const { return lane_.LaneError(); }
  /// Metres right of the lap's line (0 without one).
  float LineOffset() const { return lane_.Offset(); }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnDisable() override;

 private:
  enum class Ahead { Clear, Car, Blocked, LeftHurdle, RightHurdle };

  float Speed() const;
  Rigidbody* Body() const;
  void Recover(float dt);
  /// The three rays: applies the brake; true and the steering when a ray asks to steer.
  bool CastRays(float dt, float& steer);
  Ahead LookAhead(Vec3& hitPoint);
  bool StillAvoiding(float dt);
  bool SideHit(Object* origin, bool left);
  /// The surface probe: true and the verge correction when the vehicle is on a verge strip.
  bool ProbeSurface(float& verge);
  void ApplyReleaseRule();
  float CourseSteer();
  /// Degrees the front wheels turn at full steering at the present speed.
  float SteerLock() const;
  /// The steering of a hurdle swerve (`raySteer` without a line).
  float SwerveSteer(float raySteer);
  void Arm(TurnAngleTrigger& marker);
  void PassCheckPoint(Object& checkpoint);
  bool IsSurface(const Object& o) const;
  bool IsCar(const Object& o) const;

  HurdleSpin spin_;
  LaneKeeping lane_;
  // The marker the assist was armed from: its steerAmount keeps the stay law going while
  // `tat` is none (a coin or checkpoint volume entered inside the marker).
  float armedSteerAmount_ = 0.0f;
  // The hurdle swerve: its steering, the last point seen on the hurdle, the time left.
  bool avoiding_ = false;
  float avoidSteer_ = 0.0f;
  Vec3 avoidPoint_{0.0f};
  float avoidTimer_ = 0.0f;
  bool braking_ = false;
  bool parked_ = false;
};

}  // namespace sr
