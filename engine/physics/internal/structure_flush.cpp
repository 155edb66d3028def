// PhysicsCore's structure flush: queued colliders placed anew (static objects, a body's solids
// and triggers), bodies rebuilt (body_rebuild.cpp), bodies sorted, joints made.

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core.h"
#include "engine/physics/internal/physics_core_util.h"
#include "engine/physics/internal/shape_builder.h"
#include "engine/physics/rigidbody.h"

namespace sr {

void PhysicsCore::Flush() {
  if (flushing_) return;
  if (pending_.empty() && pendingBodies_.empty() && pendingJoints_.empty() && !bodiesUnsorted_)
    return;
  flushing_ = true;
  // An emptied world (a scene switch) starts again as a new one would: the broadphase keeps
  // its proxy ids, tree stage and optimisation path after its last object leaves, and they
  // decide the order overlaps are found in, so a scene would step differently after another.
  if (world_.getNumCollisionObjects() == 0) {
    broadphase_.resetPool(&dispatcher_);
    solver_.reset();
  }
  // Index loops: placing a collider may queue its body.
  for (size_t i = 0; i < pending_.size(); ++i) {
    Collider* c = pending_[i];
    c->State().queued = false;
    FlushCollider(*c);
  }
  pending_.clear();
  for (size_t i = 0; i < pendingBodies_.size(); ++i) {
    Rigidbody* b = pendingBodies_[i];
    b->State().queued = false;
    if (b->State().shapeDirty || !b->State().inBullet) RebuildBody(*b);
  }
  pendingBodies_.clear();
  if (bodiesUnsorted_) SortBodies();
  for (size_t i = 0; i < pendingJoints_.size(); ++i) {
    ConfigurableJoint* j = pendingJoints_[i];
    j->State().queued = false;
    CreateJoint(*j);
  }
  pendingJoints_.clear();
  flushing_ = false;
}

void PhysicsCore::FlushCollider(Collider& c) {
  ColliderState& st = c.State();
  if (st.core != this) return;
  bool mesh = c.Geometry().kind == ColliderGeometry::Kind::Mesh;
  Rigidbody* target = mesh ? nullptr : NearestBody(c);
  // Take it out of wherever it was, then place it afresh.
  if (Rigidbody* old = st.body) {
    BodyState& bs = old->State();
    if (std::find(bs.solids.begin(), bs.solids.end(), &c) != bs.solids.end()) {
      EraseOne(bs.solids, &c);
      RebuildBody(*old);
    }
    EraseOne(bs.triggers, &c);
    st.body = nullptr;
    st.childIndex = -1;
  }
  DropBulletObject(c);
  if (target)
    AttachToBody(c, *target);
  else
    MakeStaticObject(c);
}

void PhysicsCore::MakeStaticObject(Collider& c) {
  ColliderState& st = c.State();
  const Transform& t = c.GetTransform();
  const Mat4& m = t.LocalToWorld();
  if (!EnsureShape(c, ScaleOf(m))) return;
  st.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *st.object;
  o.setCollisionShape(st.shape.get());
  o.setWorldTransform(ToBt(t.TransformPoint(st.center), t.Rotation()));
  o.setInterpolationWorldTransform(o.getWorldTransform());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (st.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  o.setFriction(st.friction);
  o.setRestitution(st.bounciness);
  o.setUserPointer(&c);
  o.setUserIndex(PackProxy(st.trigger ? ProxyKind::Trigger : ProxyKind::Static, Motion::Static,
                           c.GetObject().Layer()));
  // Static objects never move by themselves: asleep, they cost nothing against sleeping
  // bodies.
  o.setActivationState(ISLAND_SLEEPING);
  world_.addCollisionObject(&o, 1, -1);
  st.inBullet = true;
  st.synced = m;
  owned_.push_back(&c);
  WakeAround(o);
}

void PhysicsCore::AttachToBody(Collider& c, Rigidbody& b) {
  ColliderState& st = c.State();
  BodyState& bs = b.State();
  st.body = &b;
  if (!st.trigger) {
    bs.solids.push_back(&c);
    BodyChanged(b);
    return;
  }
  // A trigger of a body is its own object that follows the body each step.
  Vec3 scale;
  Pose rel = RelativePose(c.GetTransform(), b.GetObject(), &scale);
  if (!EnsureShape(c, scale)) return;
  st.local = ToBt(rel.position + rel.rotation * (st.center * scale), rel.rotation);
  st.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *st.object;
  o.setCollisionShape(st.shape.get());
  o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
  o.setUserPointer(&c);
  o.setUserIndex(PackProxy(ProxyKind::Trigger, bs.kinematic ? Motion::Kinematic : Motion::Dynamic,
                           c.GetObject().Layer()));
  o.setWorldTransform(
      ToBt(WorldPose(b.GetTransform()).position, WorldPose(b.GetTransform()).rotation) * st.local);
  world_.addCollisionObject(&o, 1, -1);
  st.inBullet = true;
  owned_.push_back(&c);
  bs.triggers.push_back(&c);
}

void PhysicsCore::DropBulletObject(Collider& c) {
  ColliderState& st = c.State();
  if (!st.object) return;
  if (st.inBullet) world_.removeCollisionObject(st.object.get());
  st.inBullet = false;
  st.object.reset();
  EraseOne(owned_, &c);
}

void PhysicsCore::SortBodies() {
  for (Rigidbody* b : bodies_) {
    int depth = 0;
    for (const Object* o = b->GetObject().Parent(); o; o = o->Parent()) ++depth;
    b->State().depth = depth;
  }
  // Parents first, so writing a parent's pose never moves a child already written.
  std::stable_sort(bodies_.begin(), bodies_.end(),
                   [](Rigidbody* x, Rigidbody* y) { return x->State().depth < y->State().depth; });
  bodiesUnsorted_ = false;
}

void PhysicsCore::CreateJoint(ConfigurableJoint& j) {
  JointState& js = j.State();
  if (js.constraint || js.broken || !j.IsActiveAndEnabled()) return;
  Rigidbody* a = j.GetObject().GetComponent<Rigidbody>();
  Rigidbody* b = j.ConnectedBody();
  if (!a || a->State().core != this || !a->State().inBullet) return;
  if (j.WantsConnectedBody() && !b) return;  // its partner went away
  if (b && (b->State().core != this || !b->State().inBullet)) return;
  BodyState& as = a->State();
  // Frame in A's centre-of-mass frame; axes are A's local axes.
  btTransform frameA(btQuaternion::getIdentity(),
                     ToBt(j.Anchor() * a->GetTransform().LossyScale() - as.com));
  btTransform worldFrame = as.body->getWorldTransform() * frameA;
  if (!js.frameSet) {
    js.frameInB =
        b ? ToBt(WorldPose(b->GetTransform()).position, WorldPose(b->GetTransform()).rotation)
                    .inverse() *
                worldFrame
          : worldFrame;
    js.frameSet = true;
  }
  if (b) {
    btTransform frameB =
        btTransform(btQuaternion::getIdentity(), -ToBt(b->State().com)) * js.frameInB;
    js.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*as.body, *b->State().body,
                                                                     frameA, frameB);
  } else {
    // Bullet's fixed body sits at the world origin, so the world frame is its own frame.
    js.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
        *as.body, btTypedConstraint::getFixedBody(), frameA, js.frameInB);
  }
  js.a = a;
  js.b = b;
  btGeneric6DofSpring2Constraint& c = *js.constraint;
  c.setLinearLowerLimit(btVector3(0, 0, 0));
  c.setLinearUpperLimit(btVector3(0, 0, 0));
  Vec3 lo, hi;
  j.AngularLimits(lo, hi);
  c.setAngularLowerLimit(ToBt(lo));
  c.setAngularUpperLimit(ToBt(hi));
  c.setJointFeedback(&js.feedback);
  c.enableFeedback(true);
  world_.addConstraint(&c, true);
  as.body->activate(true);
}

void PhysicsCore::DestroyJoint(ConfigurableJoint& j) {
  JointState& js = j.State();
  if (!js.constraint) return;
  world_.removeConstraint(js.constraint.get());
  js.constraint.reset();
  if (js.a && js.a->State().body) js.a->State().body->activate(true);
  if (js.b && js.b->State().body) js.b->State().body->activate(true);
  js.a = nullptr;
  js.b = nullptr;
}

}  // namespace sr
