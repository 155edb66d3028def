#include "vehicles/turn_assist.h"

namespace sr {

TurnAssist::Decision TurnAssist::Rule(bool movingLeft, float targetAngle, float yaw) {
  auto decide = [](bool release) { return release ? Decision::Release : Decision::Stay; };
  // Each row releases once the heading has swung past the target from the side the turn
  // comes from; the targets are exact compass headings set in the level.
  if (movingLeft) {
    if (targetAngle == 0.0f) return decide(yaw <= 0.0f || yaw >= 270.0f);
    if (targetAngle == 90.0f) return decide(yaw < 90.0f);
    if (targetAngle == 180.0f) return decide(yaw < 180.0f);
    if (targetAngle == 270.0f) return decide(yaw > 90.0f && yaw < 270.0f);
  } else {
    if (targetAngle == 0.0f) return decide(yaw > 0.0f && yaw < 90.0f);
    if (targetAngle == 90.0f) return decide(yaw > 90.0f && yaw < 180.0f);
    if (targetAngle == 180.0f) return decide(yaw > 180.0f && yaw < 270.0f);
    if (targetAngle == 270.0f) return decide(yaw > 270.0f);
  }
  return Decision::Neither;
}

float TurnAssist::SpeedFactor(float speed) {
  if (speed < kSlowSpeed) return 0.5f;
  if (speed < kMidSpeed) return 0.6f;
  return 1.0f;
}

float TurnAssist::Steer(float speed, float speedLimit, float steerAmount, float speedFactor,
                        float roadFactor) {
  if (!(speedLimit > 0.0f)) return 0.0f;
  return speed / speedLimit * steerAmount * speedFactor * roadFactor;
}

}  // namespace sr
