#pragma once
// Internal to engine/physics: small helpers the PhysicsCore's files share (body frames, scale
// checks, list edits).

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core.h"

namespace sr {

inline bool SameMatrix(const Mat4& a, const Mat4& b) {
  return std::memcmp(&a, &b, sizeof(Mat4)) == 0;
}

/// The Bullet body's frame (at the centre of mass `com`, object-local) for an object pose.
inline btTransform BodyFrame(const Pose& object, Vec3 com) {
  return ToBt(object.position + object.rotation * com, object.rotation);
}

/// The object's pose for a Bullet body frame.
inline Pose ObjectPose(const btTransform& body, Vec3 com) {
  Quat r = ToQuat(body.getRotation());
  return {ToVec3(body.getOrigin()) - r * com, r};
}

inline Vec3 ScaleOf(const Mat4& m) {
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

inline bool ScaleDiffers(Vec3 a, Vec3 b) {
  return glm::any(glm::greaterThan(glm::abs(a - b), Vec3(1e-4f) * glm::max(glm::abs(b), 1.0f)));
}

template <class T>
void EraseOne(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

}  // namespace sr
