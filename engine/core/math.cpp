/*
 * Builds and reads back rotations under the engine's angle conventions, and eases numbers and
 * angles towards targets. Functions that return angles from a difference or a matrix go through
 * WrapAngle360, so one wrapping rule serves them. Nothing is stored here: SmoothDamp's state lives
 * in the caller's velocity, which must be passed back unchanged on the next step.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace sr {

Quat QuatFromEuler(Vec3 d) {
  Quat qx = glm::angleAxis(d.x * kDegToRad, kRight);
  Quat qy = glm::angleAxis(d.y * kDegToRad, kUp);
  Quat qz = glm::angleAxis(d.z * kDegToRad, kForward);
  // The rightmost factor acts first, so this order must match the matrix that EulerFromQuat takes
  // apart.
  return qy * qx * qz;
}

// fmod keeps the sign of its input: -30 stays -30 and becomes 330, while 725 gives 5.
float WrapAngle360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // fmod of a tiny negative number plus 360 rounds to 360 in float.
  if (a >= 360.0f) a = 0.0f;
  return a;
}

Vec3 EulerFromQuat(const Quat& q) {
  // R = Ry * Rx * Rz; glm matrices are column-major: m[col][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  float m12 = m[2][1];  // row 1, col 2
  // m12 is -sin(pitch); rounding can push it just past 1, where asin would give NaN. Pitch comes
  // out within 90 degrees of level, so -10 reads back as 350.
  float pitch = std::asin(std::clamp(-m12, -1.0f, 1.0f));
  float yaw, roll;
  if (std::abs(m12) < 0.9999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: fold roll into yaw.
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0.0f;
  }
  return {WrapAngle360(pitch * kRadToDeg), WrapAngle360(yaw * kRadToDeg),
          WrapAngle360(roll * kRadToDeg)};
}

Quat AngleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  if (len < 1e-8f) return Quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-8f) return Quat(1, 0, 0, 0);
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  // An `up` parallel to `forward` gives no right axis, so another reference axis is crossed
  // instead.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: x, y, z axes
  return glm::normalize(glm::quat_cast(m));
}

// From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, returned as -20.
float DeltaAngle(float a, float b) {
  float d = WrapAngle360(b - a);
  return d > 180.0f ? d - 360.0f : d;
}

float AngleBetween(Vec3 a, Vec3 b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-8f || lb < 1e-8f) return 0.0f;
  float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * kRadToDeg;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x) without calling exp.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  // Limits the distance worked on: maxSpeed 10 with smoothTime 0.5 allows at most 5 units.
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // No overshoot past the target.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = dt > 0.0f ? (out - original) / dt : 0.0f;
  }
  return out;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed) {
  // From 350 to 10 the target becomes 370, so the result can leave [0, 360).
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, dt, maxSpeed);
}

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace sr
