#pragma once
// Keeps an AI driver in its lane along a closed line of points (the lap's centre line that
// the level lays as AutoDrive points): the steering that brings the car's heading onto the
// line's and its position onto its lane, a fixed offset from the line. The turn markers steer
// a turn by speed alone; this takes out what they leave (a car that runs wide or cuts in, a
// grid slot away from the line, a swerve round a hurdle).
//
// A Stanley-style law on the ground plan: the wheels turn by the heading error to the line's
// heading a moment ahead, plus the angle that closes the lane error within about a second.

#include <cstddef>
#include <vector>

#include "engine/core/math.h"

namespace sr {

class LaneKeeping {
 public:
  /// Gain of the lane error, 1/s: the angle closing it is atan(kLaneGain x error / speed).
  static constexpr float kLaneGain = 1.0f;
  /// Seconds ahead for which the heading is predicted.
  static constexpr float kLead = 0.3f;
  /// Metres from the nearest point beyond which the line is searched again from scratch.
  static constexpr float kLost = 30.0f;

  /// The line, a closed loop in driving order (null or fewer than 2 points: no line).
  void SetLine(const std::vector<Vec3>* points);
  bool HasLine() const { return points_ && points_->size() >= 2; }
  /// Takes the lane the car at `position` is in: its offset right of the line there, metres.
  void TakeLane(Vec3 position);
  /// Offset of the lane right of the line, metres.
  float lane = 0.0f;

  /// Steering -1..1 for a car at `position` heading `yaw` (degrees) turning at `yawRate`
  /// (degrees a second, positive to the right) at `speed` m/s whose front wheels turn `lock`
  /// degrees at full steering; 0 without a line.
  float Steer(Vec3 position, float yaw, float yawRate, float speed, float lock) {
    return Steer(position, yaw, yawRate, speed, lock, lane);
  }
  /// The same towards another lane, `target` metres right of the line, closing the lane
  /// error with `gain` (1/s).
  float Steer(Vec3 position, float yaw, float yawRate, float speed, float lock, float target,
              float gain = kLaneGain);
  /// The car's distance right of the lane it was steered to at the last Steer call, metres.
  float LaneError() const { return laneError_; }
  /// The car's distance right of the line at the last Steer call, metres.
  float Offset() const { return offset_; }

 private:
  struct Near {
    size_t segment = 0;
    float t = 0.0f;
    float offset = 0.0f;  // right of the line
    float distance = 0.0f;
  };
  Near Project(Vec3 p, size_t segment) const;
  Near Nearest(Vec3 p);
  /// Heading (degrees) of the line `metres` beyond the point `near`.
  float HeadingAhead(const Near& near, float metres) const;
  Vec3 At(size_t i) const { return (*points_)[i % points_->size()]; }
  size_t Count() const { return points_->size(); }

  const std::vector<Vec3>* points_ = nullptr;
  size_t cursor_ = 0;
  bool found_ = false;
  float laneError_ = 0.0f;
  float offset_ = 0.0f;
};

}  // namespace sr
