#pragma once
// The rules of the turn assist that the player's and the AI drivers' controllers share: when
// a marked turn has been driven far enough to release, and how hard the assist steers inside
// it. Pure functions of the values they are given.

namespace sr {

class TurnAssist {
 public:
  /// What the release rule decides for one frame.
  enum class Decision {
    Release,  // snap the heading onto the target and stop steering
    Stay,     // keep (or start again) the trigger-stay steering
    Neither,  // a target that is not a compass heading: change nothing
  };

  /// Speed below which the assist steers at half strength, and below which at 0.6 (km/h).
  static constexpr float kSlowSpeed = 80.0f;
  static constexpr float kMidSpeed = 120.0f;
  /// Road factor of a lower and an upper turn surface.
  static constexpr float kLowerRoadFactor = 1.0f;
  static constexpr float kUpperRoadFactor = 1.2f;

  /// The release rule for a turn towards `targetAngle` (degrees: 0, 90, 180 or 270; other
  /// values give Neither) going left (`movingLeft`) or right, at world yaw `yaw` in [0, 360).
  static Decision Rule(bool movingLeft, float targetAngle, float yaw);
  /// 0.5 below 80, 0.6 below 120, else 1 (speed in km/h).
  static float SpeedFactor(float speed);
  /// The assist's steering: speed / speedLimit x steerAmount x speedFactor x roadFactor; 0 when
  /// the speed limit is not positive (a vehicle set up without one).
  static float Steer(float speed, float speedLimit, float steerAmount, float speedFactor,
                     float roadFactor);
};

}  // namespace sr
