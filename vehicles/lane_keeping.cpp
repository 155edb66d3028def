#include "vehicles/lane_keeping.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace sr {
namespace {

// Segments searched behind and ahead of the last one each call.
constexpr size_t kBehind = 2;
constexpr size_t kAhead = 8;

Vec2 Plan(Vec3 v) {
  return {v.x, v.z};
}

float HeadingOf(Vec2 d) {
  return WrapAngle360(std::atan2(d.x, d.y) * kRadToDeg);
}

}  // namespace

void LaneKeeping::SetLine(const std::vector<Vec3>* points) {
  points_ = points;
  found_ = false;
  cursor_ = 0;
}

LaneKeeping::Near LaneKeeping::Project(Vec3 p, size_t segment) const {
  const Vec2 a = Plan(At(segment)), b = Plan(At(segment + 1)), q = Plan(p);
  const Vec2 ab = b - a;
  const float len2 = std::max(glm::dot(ab, ab), 1e-6f);
  Near n;
  n.segment = segment % Count();
  n.t = Clamp01(glm::dot(q - a, ab) / len2);
  const Vec2 d = q - (a + ab * n.t);
  n.distance = glm::length(d);
  // Right of a heading h on the plan is (cos h, -sin h); for a direction (x, z) that is (z, -x).
  const Vec2 right = Vec2(ab.y, -ab.x) / std::sqrt(len2);
  n.offset = glm::dot(d, right);
  return n;
}

LaneKeeping::Near LaneKeeping::Nearest(Vec3 p) {
  Near best;
  best.distance = 1e30f;
  auto consider = [&](size_t s) {
    const Near n = Project(p, s);
    if (n.distance < best.distance) best = n;
  };
  if (found_) {
    for (size_t k = 0; k <= kBehind + kAhead; ++k) consider(cursor_ + Count() - kBehind + k);
  }
  if (!found_ || best.distance > kLost) {
    best.distance = 1e30f;
    for (size_t s = 0; s < Count(); ++s) consider(s);
  }
  cursor_ = best.segment;
  found_ = true;
  return best;
}

float LaneKeeping::HeadingAhead(const Near& near, float metres) const {
  size_t s = near.segment;
  float left = metres + near.t * glm::length(Plan(At(s + 1)) - Plan(At(s)));
  for (size_t k = 0; k < Count(); ++k) {
    const float len = glm::length(Plan(At(s + 1)) - Plan(At(s)));
    if (left <= len || len < 1e-3f) break;
    left -= len;
    ++s;
  }
  return HeadingOf(Plan(At(s + 1)) - Plan(At(s)));
}

void LaneKeeping::TakeLane(Vec3 position) {
  if (!HasLine()) return;
  found_ = false;
  lane = Nearest(position).offset;
}

float LaneKeeping::Steer(Vec3 position, float yaw, float yawRate, float speed, float lock,
                         float target, float gain) {
  if (!HasLine()) return 0.0f;
  const Near near = Nearest(position);
  offset_ = near.offset;
  laneError_ = near.offset - target;
  // Where the car will head a moment from now against where the line will head there, so a
  // car settles onto the line's turning instead of swinging across it.
  const float ahead = std::max(speed, 0.0f) * kLead;
  const float headingError = DeltaAngle(yaw + yawRate * kLead, HeadingAhead(near, ahead));
  const float closing = std::atan2(gain * laneError_, std::max(speed, 1.0f)) * kRadToDeg;
  return std::clamp((headingError - closing) / std::max(lock, 1.0f), -1.0f, 1.0f);
}

}  // namespace sr
