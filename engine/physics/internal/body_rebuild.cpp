// PhysicsCore's body rebuild: a body's shape from its solid colliders (one directly, or a
// compound), its centre of mass and inertia from their volumes, its settings, and its place
// in the Bullet world.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core.h"
#include "engine/physics/internal/physics_core_util.h"
#include "engine/physics/internal/shape_builder.h"
#include "engine/physics/rigidbody.h"

namespace sr {
namespace {

float Damping(float perSecond) {
  // Bullet keeps (1 - d)^dt of the speed per step; this makes that exp(-perSecond * dt).
  return std::clamp(1.0f - std::exp(-std::max(perSecond, 0.0f)), 0.0f, 0.999f);
}

float ShapeVolume(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 size = hi - lo;
  float v = size.x() * size.y() * size.z();
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      return v * kPi / 6.0f;
    case CAPSULE_SHAPE_PROXYTYPE:
      return v * 0.7f;
    default:
      return v;
  }
}

// One solid collider of a body: its shape's pose in the body object's frame, and its volume.
struct BodyPart {
  Collider* collider;
  btTransform local;
  float volume;
};

// The body's solids that have a shape, each placed in the body object's frame.
std::vector<BodyPart> GatherParts(const BodyState& st, const Object& obj) {
  std::vector<BodyPart> parts;
  parts.reserve(st.solids.size());
  for (Collider* c : st.solids) {
    Vec3 scale;
    Pose rel = RelativePose(c->GetTransform(), obj, &scale);
    c->State().childIndex = -1;
    if (!EnsureShape(*c, scale)) continue;
    btTransform local =
        ToBt(rel.position + rel.rotation * (c->State().center * scale), rel.rotation);
    c->State().local = local;
    parts.push_back({c, local, ShapeVolume(*c->State().shape)});
  }
  return parts;
}

float TotalVolume(const std::vector<BodyPart>& parts) {
  float total = 0.0f;
  for (const BodyPart& p : parts) total += p.volume;
  return total;
}

// A part's share of the body's mass: its share of the volume, or an equal one when the parts
// have none.
float MassShare(const BodyPart& p, float total, size_t count) {
  return total > 0.0f ? p.volume / total : 1.0f / float(count);
}

Vec3 CentreOfMass(const std::vector<BodyPart>& parts, float total) {
  Vec3 sum(0.0f);
  for (const BodyPart& p : parts)
    sum += MassShare(p, total, parts.size()) * ToVec3(p.local.getOrigin());
  return sum;
}

// The body's shape: a lone part's own when it sits unrotated at the centre of mass, else a
// compound of the parts (their child indices set), else the empty shape.
btCollisionShape& AssembleShape(BodyState& st, const std::vector<BodyPart>& parts,
                                const btTransform& toCom) {
  bool direct = parts.size() == 1 && (toCom * parts[0].local).getOrigin().length2() < 1e-10f &&
                parts[0].local.getRotation().getAngleShortestPath() < 1e-5f;
  if (direct) return *parts[0].collider->State().shape;
  if (parts.empty()) return *st.empty;
  st.compound = std::make_unique<btCompoundShape>(parts.size() > 8);
  for (size_t i = 0; i < parts.size(); ++i) {
    st.compound->addChildShape(toCom * parts[i].local, parts[i].collider->State().shape.get());
    parts[i].collider->State().childIndex = int(i);
  }
  return *st.compound;
}

// Inertia about the centre of mass, each part's mass following its volume (parallel axes);
// a body without parts is a 0.5 m sphere.
btVector3 BodyInertia(const BodyState& st, const std::vector<BodyPart>& parts, float total,
                      const btTransform& toCom) {
  btVector3 inertia(0, 0, 0);
  if (parts.empty()) {
    float i = st.mass * 0.1f;
    inertia.setValue(i, i, i);
  } else {
    btMatrix3x3 sum;
    sum.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const BodyPart& p : parts) {
      float m = st.mass * MassShare(p, total, parts.size());
      btVector3 li;
      p.collider->State().shape->calculateLocalInertia(m, li);
      btTransform child = toCom * p.local;
      btMatrix3x3 r = child.getBasis();
      btMatrix3x3 diag;
      diag.setValue(li.x(), 0, 0, 0, li.y(), 0, 0, 0, li.z());
      btMatrix3x3 rotated = r * diag * r.transpose();
      btVector3 d = child.getOrigin();
      float d2 = d.length2();
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
          sum[row][col] += rotated[row][col] + m * ((row == col ? d2 : 0.0f) - d[row] * d[col]);
    }
    inertia.setValue(sum[0][0], sum[1][1], sum[2][2]);
  }
  inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));
  return inertia;
}

// Mass and inertia (none when kinematic), gravity, damping and sleep thresholds.
void SetMass(btRigidBody& rb, const BodyState& st, const btVector3& inertia) {
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
  if (st.kinematic) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    rb.setMassProps(st.mass, inertia);
  }
  rb.setCollisionFlags(flags);
  rb.setFlags(st.useGravity ? (rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                            : (rb.getFlags() | BT_DISABLE_WORLD_GRAVITY));
  rb.updateInertiaTensor();
  rb.setDamping(Damping(st.drag), Damping(st.angularDrag));
  rb.setSleepingThresholds(st.sleepLinear, st.sleepAngular);
}

// Continuous collision: a swept sphere sized to the shape's thinnest side, so a fast body
// does not pass through thin walls.
void SetContinuous(btRigidBody& rb, const BodyState& st, const btCollisionShape& shape,
                   bool hasParts) {
  if (!st.continuous || !hasParts) {
    rb.setCcdMotionThreshold(0.0f);
    return;
  }
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  float thin = (hi - lo)[(hi - lo).minAxis()] * 0.5f;
  rb.setCcdMotionThreshold(std::max(thin * 0.5f, 0.01f));
  rb.setCcdSweptSphereRadius(std::max(thin * 0.4f, 0.01f));
}

}  // namespace

void PhysicsCore::AddBodyToBullet(Rigidbody& b) {
  BodyState& st = b.State();
  if (st.inBullet) return;
  btRigidBody& rb = *st.body;
  rb.setUserIndex(PackProxy(ProxyKind::Body, st.kinematic ? Motion::Kinematic : Motion::Dynamic,
                            b.GetObject().Layer()));
  world_.addRigidBody(&rb, 1, -1);
  if (!st.useGravity || st.kinematic) rb.setGravity(btVector3(0, 0, 0));
  st.inBullet = true;
}

void PhysicsCore::RemoveBodyFromBullet(Rigidbody& b) {
  BodyState& st = b.State();
  if (!st.inBullet) return;
  world_.removeRigidBody(st.body.get());
  st.inBullet = false;
}

void PhysicsCore::RebuildBody(Rigidbody& b) {
  BodyState& st = b.State();
  if (st.core != this) return;
  RemoveBodyFromBullet(b);
  btRigidBody& rb = *st.body;
  const std::vector<BodyPart> parts = GatherParts(st, b.GetObject());
  const float total = TotalVolume(parts);
  if (!st.comSet) st.com = CentreOfMass(parts, total);
  const btTransform toCom(btQuaternion::getIdentity(), -ToBt(st.com));
  std::unique_ptr<btCompoundShape> oldCompound = std::move(st.compound);
  btCollisionShape& shape = AssembleShape(st, parts, toCom);
  rb.setCollisionShape(&shape);
  SetMass(rb, st, BodyInertia(st, parts, total, toCom));
  if (!parts.empty()) {
    const ColliderState& first = parts[0].collider->State();
    rb.setFriction(first.friction);
    rb.setRestitution(first.bounciness);
  }
  SetContinuous(rb, st, shape, !parts.empty());
  ReseatBody(b);
  // Pairs of the old shape are gone with the remove and add; the old compound may go now.
  oldCompound.reset();
}

void PhysicsCore::ReseatBody(Rigidbody& b) {
  // At its object's pose, with its velocities (none when kinematic), back in the world.
  BodyState& st = b.State();
  btRigidBody& rb = *st.body;
  Pose pose = WorldPose(b.GetTransform());
  btVector3 v = rb.getLinearVelocity(), w = rb.getAngularVelocity();
  rb.setWorldTransform(BodyFrame(pose, st.com));
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  if (st.kinematic) {
    v.setZero();
    w.setZero();
  }
  rb.setLinearVelocity(v);
  rb.setAngularVelocity(w);
  st.shapeDirty = false;
  st.synced = b.GetTransform().LocalToWorld();
  AddBodyToBullet(b);
  rb.activate(true);
  for (Collider* c : st.triggers) {
    ColliderState& cs = c->State();
    if (cs.object)
      cs.object->setUserIndex(PackProxy(ProxyKind::Trigger,
                                        st.kinematic ? Motion::Kinematic : Motion::Dynamic,
                                        c->GetObject().Layer()));
  }
  SyncFollowers(b);
}

}  // namespace sr
