#pragma once
// Position, rotation and scale of an object, local to its parent. World values are derived
// and cached; a change marks the subtree for recomputation.

#include "engine/core/math.h"

namespace sr {

class Object;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& GetObject() const { return owner_; }
  /// Parent's transform, or null for a root object.
  Transform* Parent() const;

  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  /// Local Euler angles in degrees, each in [0, 360).
  Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

  /// World position in metres.
  Vec3 Position() const;
  Quat Rotation() const;
  /// World Euler angles in degrees, each in [0, 360).
  Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
  void SetPositionAndRotation(Vec3 p, Quat q);
  /// World scale, ignoring shear (product of the scales up the chain).
  Vec3 LossyScale() const;

  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const {
    return glm::inverse(Rotation()) * world;
  }

  /// Moves by `delta` in world space (or local axes when `local`).
  void Translate(Vec3 delta, bool local = false);
  /// Rotates by Euler degrees about local axes (or world axes when `world`).
  void Rotate(Vec3 eulerDegrees, bool world = false);
  /// Rotates about `axis` through `point` (world space), moving the position too.
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  /// Turns +z towards `target` (world point) with +y near `up`.
  void LookAt(Vec3 target, Vec3 up = kUp);

 private:
  friend class Object;
  void MarkDirty();

  Object& owner_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  mutable Mat4 world_{1.0f};
  mutable bool dirty_ = true;
};

}  // namespace sr
