// PhysicsCore's transform sync before each step: static objects moved by hand, bodies
// teleported or moved kinematically, colliders and triggers moved on their bodies.

#include <cmath>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core.h"
#include "engine/physics/internal/physics_core_util.h"
#include "engine/physics/rigidbody.h"

namespace sr {

void PhysicsCore::WakeAround(const btCollisionObject& object) {
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (ProxyKindOf(o) == ProxyKind::Body && MotionOf(o) == Motion::Dynamic) o->activate(true);
      return true;
    }
  } waker;
  btVector3 lo, hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  btVector3 pad(0.1f, 0.1f, 0.1f);
  broadphase_.aabbTest(lo - pad, hi + pad, waker);
}

void PhysicsCore::SyncStatic(Collider& c) {
  ColliderState& st = c.State();
  const Transform& t = c.GetTransform();
  const Mat4& m = t.LocalToWorld();
  if (SameMatrix(m, st.synced)) return;
  if (ScaleDiffers(ScaleOf(m), st.shapeScale)) {
    // A new size needs a new shape (and new pairs).
    DropBulletObject(c);
    MakeStaticObject(c);
    return;
  }
  btCollisionObject& o = *st.object;
  WakeAround(o);
  o.setWorldTransform(ToBt(t.TransformPoint(st.center), t.Rotation()));
  o.setInterpolationWorldTransform(o.getWorldTransform());
  world_.updateSingleAabb(&o);
  WakeAround(o);
  st.synced = m;
}

void PhysicsCore::SyncBody(Rigidbody& b) {
  BodyState& st = b.State();
  btRigidBody& rb = *st.body;
  const Mat4& m = b.GetTransform().LocalToWorld();
  st.moved = false;
  if (!SameMatrix(m, st.synced)) {
    if (ScaleDiffers(ScaleOf(m), ScaleOf(st.synced)))
      RebuildBody(b);
    else
      TeleportToTransform(b);
    rb.activate(true);
    st.moved = true;
  }
  if (st.moveTarget) {
    st.moveTarget = false;
    rb.setWorldTransform(BodyFrame(st.target, st.com));
    if (!st.kinematic) rb.setInterpolationWorldTransform(rb.getWorldTransform());
    rb.activate(true);
    st.moved = true;
  }
  if (SolidsMovedOnBody(b)) RebuildBody(b);
  if (FollowTriggersOnBody(b)) SyncFollowers(b);
  st.awake = rb.isActive();
  if (st.awake) {
    st.preLinear = rb.getLinearVelocity();
    st.preAngular = rb.getAngularVelocity();
  }
}

void PhysicsCore::TeleportToTransform(Rigidbody& b) {
  // Moved by hand: a teleport, for kinematic bodies too (no sweep, no push).
  BodyState& st = b.State();
  btRigidBody& rb = *st.body;
  const Transform& t = b.GetTransform();
  const Mat4& m = t.LocalToWorld();
  Pose pose = WorldPose(t);
  if (st.interpolate && !st.kinematic) {
    // The transform showed a pose smoothed between the last two steps, behind the body. A
    // part of it the hand left alone (the position when only the heading was set, say) stays
    // where the body really is, or each such write would pull the body back.
    const Vec3 shownPosition(st.synced[3]);
    const Quat shownRotation = glm::quat_cast(glm::mat3(glm::normalize(Vec3(st.synced[0])),
                                                        glm::normalize(Vec3(st.synced[1])),
                                                        glm::normalize(Vec3(st.synced[2]))));
    if (glm::length(pose.position - shownPosition) < 1e-4f) pose.position = st.cur.position;
    if (std::fabs(glm::dot(pose.rotation, shownRotation)) > 1.0f - 1e-7f)
      pose.rotation = st.cur.rotation;
  }
  rb.setWorldTransform(BodyFrame(pose, st.com));
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  st.prev = st.cur = pose;
  st.synced = m;
  SyncFollowers(b);
}

bool PhysicsCore::SolidsMovedOnBody(const Rigidbody& b) const {
  // Children colliders moved relative to the body reshape it.
  for (Collider* c : b.State().solids) {
    if (&c->GetObject() == &b.GetObject()) continue;
    Vec3 scale;
    Pose rel = RelativePose(c->GetTransform(), b.GetObject(), &scale);
    btTransform local =
        ToBt(rel.position + rel.rotation * (c->State().center * scale), rel.rotation);
    const btTransform& was = c->State().local;
    if ((local.getOrigin() - was.getOrigin()).length2() > 1e-10f ||
        (local.getRotation() * was.getRotation().inverse()).getAngleShortestPath() > 1e-5f ||
        ScaleDiffers(scale, c->State().shapeScale))
      return true;
  }
  return false;
}

bool PhysicsCore::FollowTriggersOnBody(Rigidbody& b) {
  // Triggers of the body moved relative to it take their new place on it.
  bool moved = false;
  for (Collider* c : b.State().triggers) {
    if (&c->GetObject() == &b.GetObject()) continue;
    ColliderState& cs = c->State();
    Vec3 scale;
    Pose rel = RelativePose(c->GetTransform(), b.GetObject(), &scale);
    btTransform local = ToBt(rel.position + rel.rotation * (cs.center * scale), rel.rotation);
    if ((local.getOrigin() - cs.local.getOrigin()).length2() > 1e-10f ||
        (local.getRotation() * cs.local.getRotation().inverse()).getAngleShortestPath() > 1e-5f) {
      cs.local = local;
      moved = true;
    }
  }
  return moved;
}

void PhysicsCore::SyncFollowers(Rigidbody& b) {
  BodyState& st = b.State();
  if (st.triggers.empty()) return;
  Pose pose = ObjectPose(st.body->getWorldTransform(), st.com);
  btTransform frame = ToBt(pose.position, pose.rotation);
  bool active = st.body->isActive();
  for (Collider* c : st.triggers) {
    ColliderState& cs = c->State();
    if (!cs.object) continue;
    cs.object->setWorldTransform(frame * cs.local);
    cs.object->setInterpolationWorldTransform(cs.object->getWorldTransform());
    // A sleeping body's triggers sleep too: unchanged overlaps then cost nothing.
    cs.object->forceActivationState(active ? ACTIVE_TAG : ISLAND_SLEEPING);
    world_.updateSingleAabb(cs.object.get());
  }
}

void PhysicsCore::SyncFromTransforms() {
  for (size_t i = 0; i < owned_.size(); ++i) {
    Collider* c = owned_[i];
    if (!c->State().body) SyncStatic(*c);
  }
  for (Rigidbody* b : bodies_)
    if (b->State().inBullet) SyncBody(*b);
}

}  // namespace sr
