#include "vehicles/two_bone_ik.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace sr {
namespace {

constexpr float kTiny = 1e-6f;

// Any unit vector perpendicular to unit `axis`.
Vec3 AnyPerpendicular(Vec3 axis) {
  const Vec3 other = std::abs(axis.y) < 0.9f ? kUp : kRight;
  return glm::normalize(glm::cross(axis, other));
}

}  // namespace

Quat TwoBoneIk::FromTo(Vec3 from, Vec3 to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf < kTiny || lt < kTiny) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  const Vec3 a = from / lf, b = to / lt;
  const float c = glm::dot(a, b);
  if (c < -0.999999f) return glm::angleAxis(kPi, AnyPerpendicular(a));  // opposite
  const Vec3 axis = glm::cross(a, b);
  // Half-angle form: q = (1 + cos, sin * axis), normalised.
  return glm::normalize(Quat(1.0f + c, axis.x, axis.y, axis.z));
}

TwoBoneIk::Pose TwoBoneIk::Solve(Vec3 root, float upperLength, float lowerLength, Vec3 target,
                                 Vec3 bendHint) {
  const float l1 = std::max(upperLength, kTiny), l2 = std::max(lowerLength, kTiny);
  Vec3 toTarget = target - root;
  float dist = glm::length(toTarget);
  const Vec3 axis = dist > kTiny ? toTarget / dist : AnyPerpendicular(kForward);
  // Reachable distances: a straight limb at most, folded at least.
  dist = std::clamp(dist, std::abs(l1 - l2) + kTiny, l1 + l2 - kTiny);

  Vec3 bend = bendHint - axis * glm::dot(bendHint, axis);
  const float bendLength = glm::length(bend);
  bend = bendLength > kTiny ? bend / bendLength : AnyPerpendicular(axis);

  // Law of cosines for the angle at the root.
  const float cosRoot =
      std::clamp((l1 * l1 + dist * dist - l2 * l2) / (2.0f * l1 * dist), -1.0f, 1.0f);
  const float sinRoot = std::sqrt(std::max(0.0f, 1.0f - cosRoot * cosRoot));
  Pose pose;
  pose.mid = root + axis * (l1 * cosRoot) + bend * (l1 * sinRoot);
  pose.end = root + axis * dist;
  return pose;
}

void TwoBoneIk::Apply(Transform& upper, Transform& lower, const Transform& end, Vec3 target,
                      Vec3 hint) {
  const Vec3 root = upper.Position();
  const Vec3 mid = lower.Position();
  const Vec3 tip = end.Position();
  const float l1 = glm::length(mid - root), l2 = glm::length(tip - mid);
  if (l1 < kTiny || l2 < kTiny) return;  // degenerate rig: leave it as it is

  // Bend towards the hint; without a usable one keep the limb's present bend plane.
  const Vec3 axis = target - root;
  Vec3 bendHint = hint - root;
  const float axisLength2 = glm::dot(axis, axis);
  const auto perpendicular = [&](Vec3 v) {
    return axisLength2 > kTiny ? v - axis * (glm::dot(v, axis) / axisLength2) : v;
  };
  if (glm::length(perpendicular(bendHint)) < 1e-4f) bendHint = mid - root;
  const Pose pose = Solve(root, l1, l2, target, bendHint);

  upper.SetRotation(FromTo(mid - root, pose.mid - root) * upper.Rotation());
  const Vec3 newMid = lower.Position();
  const Vec3 newTip = end.Position();
  lower.SetRotation(FromTo(newTip - newMid, pose.end - newMid) * lower.Rotation());
}

}  // namespace sr
