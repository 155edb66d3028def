/*
 * Stores position, rotation and scale relative to the parent and derives world values from them.
 * Setters mark the subtree dirty, and LocalToWorld rebuilds a matrix only when it is next asked
 * for. World setters convert their input into the parent's space and then go through the local
 * setters, so the marking happens in one place.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"

namespace sr {

Transform* Transform::Parent() const {
  Object* p = owner_.Parent();
  return p ? &p->GetTransform() : nullptr;
}

void Transform::MarkDirty() {
  // A child is only ever cleaned through its parent, so a dirty node has a dirty subtree.
  if (dirty_) return;
  dirty_ = true;
  for (Object* child : owner_.Children()) child->GetTransform().MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
  if (dirty_) {
    // Applied right to left to a point: scale, then rotate, then translate.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    Transform* parent = Parent();
    // Asking the parent first cleans every ancestor, which keeps the rule MarkDirty relies on for
    // its early return.
    world_ = parent ? parent->LocalToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

Quat Transform::Rotation() const {
  // Built from the quaternions up the chain rather than from the matrix, whose axes also carry
  // scale.
  Transform* parent = Parent();
  return parent ? glm::normalize(parent->Rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::LossyScale() const {
  Transform* parent = Parent();
  return parent ? parent->LossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vec3 p) {
  Transform* parent = Parent();
  SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
  Transform* parent = Parent();
  // Solves parent * local = q for local, hence the inverse on the left.
  SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  return Vec3(LocalToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  return Vec3(glm::inverse(LocalToWorld()) * Vec4(world, 1.0f));
}

void Transform::Translate(Vec3 delta, bool local) {
  SetPosition(Position() + (local ? Rotation() * delta : delta));
}

void Transform::Rotate(Vec3 eulerDegrees, bool world) {
  Quat r = QuatFromEuler(eulerDegrees);
  // Multiplying on the left turns about world axes, on the right about the object's own.
  if (world)
    SetRotation(r * Rotation());
  else
    SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat r = AngleAxis(degrees, axis);
  Vec3 pos = Position();
  // Rotates the offset from the pivot: point (1,0,0), position (3,0,0) and 180 degrees about y
  // turn offset (2,0,0) into (-2,0,0), giving (-1,0,0).
  SetPosition(point + r * (pos - point));
  SetRotation(r * Rotation());
}

void Transform::LookAt(Vec3 target, Vec3 up) { SetRotation(LookRotation(target - Position(), up)); }

}  // namespace sr
