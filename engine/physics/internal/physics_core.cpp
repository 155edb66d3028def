// The Bullet world behind PhysicsWorld.
//
// Index: helpers (poses, pair filter) · registration · structure flush (static objects, body
// shapes and mass, joints) · transform sync · the step and write-back · joint breaks.

#include "engine/physics/internal/physics_core.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/shape_builder.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace sr {
namespace {

// Each sweep solves every wheel once, so four wheels make 16 SolveTyre calls per step.
constexpr int kTyreSweeps = 4;

// Compares bits without a tolerance. This works because the stored matrix is a copy of one the
// transform returned, so an untouched transform matches exactly and the smallest edit shows.
bool SameMatrix(const Mat4& a, const Mat4& b) {
  return std::memcmp(&a, &b, sizeof(Mat4)) == 0;
}

// A drag of 0.5 gives 0.393, so over 0.02 s Bullet keeps 0.607^0.02, about 0.99 of the speed. The
// upper bound is reached at a drag of about 6.9.
float Damping(float perSecond) {
  // Bullet keeps (1 - d)^dt of the speed per step; this makes that exp(-perSecond * dt).
  return std::clamp(1.0f - std::exp(-std::max(perSecond, 0.0f)), 0.0f, 0.999f);
}

// Bullet places a body at its centre of mass, the engine at the object's origin. With com (0, 1,
// 0), an unrotated object at (5, 0, 0) gives a body at (5, 1, 0). The offset already includes the
// object's scale.
btTransform BodyFrame(const Pose& object, Vec3 com) {
  return ToBt(object.position + object.rotation * com, object.rotation);
}

// The inverse of BodyFrame; both must be given the same com, or the object shifts with each round
// trip.
Pose ObjectPose(const btTransform& body, Vec3 com) {
  Quat r = ToQuat(body.getRotation());
  return {ToVec3(body.getOrigin()) - r * com, r};
}

// The column lengths lose their sign, so a scale of -2 comes out as 2.
Vec3 ScaleOf(const Mat4& m) {
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

// The tolerance is 1e-4 up to a scale of 1 and grows in proportion above it: at 10 it is 0.001. It
// keeps rounding noise in a rotated matrix from causing shape rebuilds.
bool ScaleDiffers(Vec3 a, Vec3 b) {
  return glm::any(glm::greaterThan(glm::abs(a - b), Vec3(1e-4f) * glm::max(glm::abs(b), 1.0f)));
}

template <class T>
void EraseOne(std::vector<T*>& v, T* x) {
  // The order of the rest is kept, which matters for lists such as a body's solids, where the
  // first one supplies the friction. A missing entry is ignored, so callers need not check.
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

// Bullet's default pools hold 4096 contact manifolds and pair algorithms, about 4.4 MB that
// are all touched when the pools are built. The busiest level has under 300 pairs at once;
// past the pools Bullet takes more from the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

}  // namespace

Pose WorldPose(const Transform& t) {
  return {t.Position(), t.Rotation()};
}

// Pose of a node in the root's rotated frame, with the root's world scale multiplied into the
// position. A child at local (1, 0, 0) under a root scaled by 2 yields (2, 0, 0). When the node is
// on the root itself the loop does not run, giving a zero offset and the root's own scale.
Pose RelativePose(const Transform& node, const Object& root, Vec3* nodeScale) {
  Vec3 p(0.0f), s(1.0f);
  Quat q(1.0f, 0.0f, 0.0f, 0.0f);
  for (const Object* o = &node.GetObject(); o && o != &root; o = o->Parent()) {
    const Transform& t = o->GetTransform();
    // Climbing from the node upwards, each parent scales first, then rotates, then translates what
    // was gathered below it.
    p = t.LocalPosition() + t.LocalRotation() * (t.LocalScale() * p);
    q = t.LocalRotation() * q;
    s = t.LocalScale() * s;
  }
  Vec3 rootScale = root.GetTransform().LossyScale();
  if (nodeScale) *nodeScale = rootScale * s;
  return {rootScale * p, glm::normalize(q)};
}

// Decides whether two objects with overlapping bounds become a pair at all. A kinematic solid
// against a static solid is refused, while a kinematic solid against a static trigger passes, as
// overlaps are reported without any push.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
  Motion ma = MotionOf(a), mb = MotionOf(b);
  if (ma == Motion::Static && mb == Motion::Static) return false;
  bool trigger = ProxyKindOf(a) == ProxyKind::Trigger || ProxyKindOf(b) == ProxyKind::Trigger;
  // Solids touch only when one of them is pushed by contacts.
  if (!trigger && ma != Motion::Dynamic && mb != Motion::Dynamic) return false;
  Rigidbody* ba = PhysicsCore::BodyOf(a);
  // Colliders of one body, its triggers included, never pair with each other.
  if (ba && ba == PhysicsCore::BodyOf(b)) return false;
  // One direction is enough, because SetLayerCollision writes both masks together.
  return (core->MaskOf(LayerOf(a)) & LayerBit(LayerOf(b))) != 0;
}

PhysicsCore::PhysicsCore(const PhysicsSettings& settings)
    : config_(PoolSizes()),
      dispatcher_(&config_),
      world_(&dispatcher_, &broadphase_, &solver_, &config_) {
  // The filter reads layer masks through the core, so it needs the pointer before the first object
  // is added.
  filter_.core = this;
  world_.getPairCache()->setOverlapFilterCallback(&filter_);
  world_.setGravity(ToBt(settings.gravity));
  world_.getSolverInfo().m_numIterations = std::max(settings.solverIterations, 1);
  // Static objects are moved by hand here, so Bullet need not refresh their bounds each step.
  world_.setForceUpdateAllAabbs(false);
  // Layers all collide with each other until SetLayerCollision says otherwise.
  masks_.fill(kAllLayers);
  colliders_.reserve(256);
  owned_.reserve(256);
  bodies_.reserve(64);
}

PhysicsCore::~PhysicsCore() {
  // Colliders, bodies and joints may outlive this core; detaching clears the core pointer that
  // their destructors would otherwise call through.
  DetachAll();
}

Collider* PhysicsCore::ColliderOf(const btCollisionObject* object, int childIndex) {
  // Static and trigger objects point at their collider directly. A body's object points at its
  // Rigidbody, so its collider has to be found through the shape that was hit.
  if (ProxyKindOf(object) != ProxyKind::Body)
    return static_cast<Collider*>(object->getUserPointer());
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    auto* compound = static_cast<const btCompoundShape*>(shape);
    // An index outside the children names no collider, so callers must handle null.
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
  }
  return static_cast<Collider*>(shape->getUserPointer());
}

Rigidbody* PhysicsCore::BodyOf(const btCollisionObject* object) {
  switch (ProxyKindOf(object)) {
    case ProxyKind::Body:
      return static_cast<Rigidbody*>(object->getUserPointer());
    case ProxyKind::Trigger:
      // A trigger's body is read from its collider's state and is null for a trigger that stands
      // alone.
      return static_cast<Collider*>(object->getUserPointer())->State().body;
    case ProxyKind::Static:
      break;
  }
  return nullptr;
}

void PhysicsCore::SetLayerCollision(int a, int b, bool collide) {
  // Layers wrap into 0..31, so 33 is treated as 1.
  a &= 31;
  b &= 31;
  if (collide) {
    masks_[a] |= LayerBit(b);
    masks_[b] |= LayerBit(a);
  } else {
    masks_[a] &= ~LayerBit(b);
    masks_[b] &= ~LayerBit(a);
  }
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsCore::AddCollider(Collider& c) {
  ColliderState& st = c.State();
  st.core = this;
  // Ids rise in joining order and form the contact tracker's pair keys. A collider that leaves and
  // joins again gets a new one.
  st.id = nextId_++;
  colliders_.push_back(&c);
  ColliderChanged(c);
}

void PhysicsCore::ColliderChanged(Collider& c) {
  ColliderState& st = c.State();
  // The flag keeps a collider in the queue at most once, however many setters run before the
  // flush.
  if (st.core != this || st.queued) return;
  st.queued = true;
  pending_.push_back(&c);
}

void PhysicsCore::RemoveCollider(Collider& c) {
  ColliderState& st = c.State();
  if (st.core != this) return;
  // The tracker keeps plain pointers to colliders in its pairs, so they have to go before the
  // collider can be freed.
  contacts_.Forget(c);
  if (Rigidbody* b = st.body) {
    BodyState& bs = b->State();
    EraseOne(bs.triggers, &c);
    // Only solids are part of the body's shape; a trigger has its own Bullet object, dropped
    // below.
    if (std::find(bs.solids.begin(), bs.solids.end(), &c) != bs.solids.end()) {
      EraseOne(bs.solids, &c);
      // The body's compound points at this shape: rebuild before the shape goes.
      RebuildBody(*b);
    }
  }
  DropBulletObject(c);
  EraseOne(colliders_, &c);
  if (st.queued) EraseOne(pending_, &c);
  st.queued = false;
  st.body = nullptr;
  st.childIndex = -1;
  // By now neither a Bullet object nor a compound points at the shape. The mesh data kept beside
  // it is released after it.
  st.shape.reset();
  st.meshData.reset();
  st.meshKeep.reset();
  st.core = nullptr;
}

void PhysicsCore::AddBody(Rigidbody& b) {
  BodyState& st = b.State();
  st.core = this;
  // The Bullet body is made once and kept when the Rigidbody leaves, so joining again reuses it.
  // It starts with an empty shape because its colliders are gathered at the next flush.
  if (!st.body) {
    st.empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(st.mass, nullptr, st.empty.get());
    st.body = std::make_unique<btRigidBody>(info);
    st.body->setUserPointer(&b);
  }
  Pose pose = WorldPose(b.GetTransform());
  st.body->setWorldTransform(BodyFrame(pose, st.com));
  // Equal transforms keep Bullet from reading the placement as motion.
  st.body->setInterpolationWorldTransform(st.body->getWorldTransform());
  st.prev = st.cur = pose;
  bodies_.push_back(&b);
  if (st.interpolate) smoothed_.push_back(&b);
  bodiesUnsorted_ = true;
  // Colliders below now belong to the nearest body, which may be this one.
  std::vector<Collider*> below;
  b.GetObject().GetComponentsInChildren(below);
  for (Collider* c : below)
    if (c->State().core == this) ColliderChanged(*c);
  // Queued even when there are no colliders below, since the flush is what puts the body into
  // Bullet.
  BodyChanged(b);
  // A joint may have been waiting for this body. Joints that already have a constraint are left as
  // they are by CreateJoint.
  for (ConfigurableJoint* j : joints_) JointChanged(*j);
}

void PhysicsCore::BodyChanged(Rigidbody& b) {
  BodyState& st = b.State();
  if (st.core != this) return;
  // Set before the queue check, so a change made while the body is already queued still forces a
  // rebuild.
  st.shapeDirty = true;
  if (st.queued) return;
  st.queued = true;
  pendingBodies_.push_back(&b);
}

void PhysicsCore::SmoothingChanged(Rigidbody& b) {
  // Erasing first keeps the body from being listed twice when smoothing is switched on again.
  EraseOne(smoothed_, &b);
  if (b.State().interpolate) smoothed_.push_back(&b);
}

void PhysicsCore::RemoveBody(Rigidbody& b) {
  BodyState& st = b.State();
  if (st.core != this) return;
  // Constraints refer to the Bullet body and must go before it leaves. The joints are queued again
  // and are tried anew when a body is added.
  for (ConfigurableJoint* j : joints_) {
    JointState& js = j->State();
    if (js.a == &b || js.b == &b) {
      DestroyJoint(*j);
      JointChanged(*j);
    }
  }
  for (WheelCollider* w : wheels_)
    if (w->AttachedRigidbody() == &b) w->Detach();
  RemoveBodyFromBullet(b);
  // The solids lose their body but stay in the world: at the next flush they join a body further
  // up the tree or become static.
  for (Collider* c : st.solids) {
    contacts_.Forget(*c);
    c->State().body = nullptr;
    c->State().childIndex = -1;
    ColliderChanged(*c);
  }
  for (Collider* c : st.triggers) {
    contacts_.Forget(*c);
    // The old object was set up to follow this body, so a new one is made at the next flush.
    DropBulletObject(*c);
    c->State().body = nullptr;
    ColliderChanged(*c);
  }
  st.solids.clear();
  st.triggers.clear();
  // The body outlives its compound and must not keep pointing at it.
  st.body->setCollisionShape(st.empty.get());
  st.compound.reset();
  EraseOne(bodies_, &b);
  EraseOne(smoothed_, &b);
  if (st.queued) EraseOne(pendingBodies_, &b);
  st.queued = false;
  // With the core cleared, NearestBody passes over this body when the queued colliders look for a
  // new one.
  st.core = nullptr;
}

void PhysicsCore::AddWheel(WheelCollider& w) {
  wheels_.push_back(&w);
}

void PhysicsCore::RemoveWheel(WheelCollider& w) {
  EraseOne(wheels_, &w);
}

void PhysicsCore::AddJoint(ConfigurableJoint& j) {
  j.State().core = this;
  joints_.push_back(&j);
  // Only queued here: the constraint needs both bodies in Bullet, which the flush sees to first.
  JointChanged(j);
}

void PhysicsCore::JointChanged(ConfigurableJoint& j) {
  JointState& js = j.State();
  // A broken joint stays registered until it is destroyed but must not get a new constraint.
  if (js.queued || js.broken) return;
  js.queued = true;
  pendingJoints_.push_back(&j);
}

void PhysicsCore::RemoveJoint(ConfigurableJoint& j) {
  DestroyJoint(j);
  EraseOne(joints_, &j);
  if (j.State().queued) EraseOne(pendingJoints_, &j);
  j.State().queued = false;
  j.State().core = nullptr;
}

void PhysicsCore::DetachAll() {
  // Copies: removal edits the lists.
  for (ConfigurableJoint* j : std::vector<ConfigurableJoint*>(joints_)) RemoveJoint(*j);
  for (WheelCollider* w : std::vector<WheelCollider*>(wheels_)) w->Detach();
  wheels_.clear();
  // Bodies first: their colliders then go without rebuilding a shape each.
  for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) RemoveBody(*b);
  for (Collider* c : std::vector<Collider*>(colliders_)) RemoveCollider(*c);
  // This also drops the trigger exits queued by the removals above, as no dispatch follows to
  // deliver them.
  contacts_.Clear();
}

Rigidbody* PhysicsCore::NearestBody(const Collider& c) const {
  for (const Object* o = &c.GetObject(); o; o = o->Parent()) {
    Rigidbody* b = o->GetComponent<Rigidbody>();
    // A Rigidbody that has not joined this core is skipped, and the search goes on to the bodies
    // above it.
    if (b && b->State().core == this) return b;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Structure flush

void PhysicsCore::Flush() {
  // A flush reached again from inside a flush does nothing; the outer loops pick up what was
  // queued.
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
    // Cleared before the work, so a change made during placement can queue the collider again.
    c->State().queued = false;
    FlushCollider(*c);
  }
  pending_.clear();
  // Bodies come after colliders, so one rebuild covers all the solids that were just added to a
  // body.
  for (size_t i = 0; i < pendingBodies_.size(); ++i) {
    Rigidbody* b = pendingBodies_[i];
    b->State().queued = false;
    // A rebuild made earlier in this flush has cleared shapeDirty and put the body in Bullet, so
    // it is not repeated.
    if (b->State().shapeDirty || !b->State().inBullet) RebuildBody(*b);
  }
  pendingBodies_.clear();
  if (bodiesUnsorted_) SortBodies();
  // Joints come last, because CreateJoint gives up on bodies that are not in Bullet yet.
  for (size_t i = 0; i < pendingJoints_.size(); ++i) {
    ConfigurableJoint* j = pendingJoints_[i];
    j->State().queued = false;
    CreateJoint(*j);
  }
  pendingJoints_.clear();
  flushing_ = false;
}

// Moves a collider to where it now belongs: into a body's shape, beside a body as a trigger, or
// alone as a static object.
void PhysicsCore::FlushCollider(Collider& c) {
  ColliderState& st = c.State();
  if (st.core != this) return;
  bool mesh = c.Geometry().kind == ColliderGeometry::Kind::Mesh;
  // Triangle meshes are placed as static objects even when there is a body above them.
  Rigidbody* target = mesh ? nullptr : NearestBody(c);
  // Take it out of wherever it was, then place it afresh.
  if (Rigidbody* old = st.body) {
    BodyState& bs = old->State();
    if (std::find(bs.solids.begin(), bs.solids.end(), &c) != bs.solids.end()) {
      EraseOne(bs.solids, &c);
      // The old body's compound must let go of the shape before EnsureShape can replace it.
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

namespace {

/// (Re)builds the collider's shape at `scale`; false when it cannot have one.
bool EnsureShape(Collider& c, Vec3 scale) {
  ColliderState& st = c.State();
  // The shape is built with the scale baked in, so a changed scale needs a new one as much as
  // changed geometry does.
  if (st.shape && !st.geometryDirty && !ScaleDiffers(scale, st.shapeScale)) return true;
  BuiltShape built;
  std::string error;
  if (!BuildShape(c.Geometry(), scale, built, error)) {
    // One error line per run of failures; a successful build arms the message again.
    if (!st.warnedShape)
      Log::Error("Collider on \"{}\": {}; it takes no part in physics", c.GetObject().Path(),
                 error);
    st.warnedShape = true;
    st.shape.reset();
    st.geometryDirty = false;
    return false;
  }
  st.warnedShape = false;
  // The new shape replaces the old one before the old mesh data is released.
  st.shape = std::move(built.shape);
  st.meshData = std::move(built.meshData);
  st.meshKeep = std::move(built.meshKeep);
  st.planes = std::move(built.planes);
  // ColliderOf finds the collider of a body contact through this pointer.
  st.shape->setUserPointer(&c);
  st.shapeScale = scale;
  st.geometryDirty = false;
  return true;
}

// A volume good enough for sharing out mass: the bounding box times a fill factor. A sphere of
// radius 0.5 gives 1 x pi/6, about 0.52; a capsule of radius 0.5 and height 2 gives 2 x 0.7 = 1.4,
// where the exact value is about 1.31. Other shapes count as their full box.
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

}  // namespace

void PhysicsCore::MakeStaticObject(Collider& c) {
  ColliderState& st = c.State();
  const Transform& t = c.GetTransform();
  const Mat4& m = t.LocalToWorld();
  // Without a shape the collider stays registered but has no Bullet object; a later change tries
  // again.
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
  // The pair filter reads kind, motion and layer from this index, so it must be set before the
  // object is added.
  o.setUserIndex(PackProxy(st.trigger ? ProxyKind::Trigger : ProxyKind::Static, Motion::Static,
                           c.GetObject().Layer()));
  // Static objects never move by themselves: asleep, they cost nothing against sleeping
  // bodies.
  o.setActivationState(ISLAND_SLEEPING);
  // Group 1 with a full mask lets everything through, leaving the choice of pairs to PairFilter.
  world_.addCollisionObject(&o, 1, -1);
  st.inBullet = true;
  // SyncStatic compares with this matrix to notice that the object was moved.
  st.synced = m;
  owned_.push_back(&c);
  // Bodies asleep nearby would not notice the new obstacle by themselves.
  WakeAround(o);
}

void PhysicsCore::AttachToBody(Collider& c, Rigidbody& b) {
  ColliderState& st = c.State();
  BodyState& bs = b.State();
  st.body = &b;
  // A solid gets no Bullet object of its own; the body's rebuild later in this flush builds its
  // shape.
  if (!st.trigger) {
    bs.solids.push_back(&c);
    BodyChanged(b);
    return;
  }
  // A trigger of a body is its own object that follows the body each step.
  Vec3 scale;
  Pose rel = RelativePose(c.GetTransform(), b.GetObject(), &scale);
  if (!EnsureShape(c, scale)) return;
  // The centre is scaled first and then rotated into the body's frame, so this offset needs no
  // further scaling when the trigger follows the body.
  st.local = ToBt(rel.position + rel.rotation * (st.center * scale), rel.rotation);
  st.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *st.object;
  o.setCollisionShape(st.shape.get());
  // Kinematic, because it is moved from outside, and without response, so it reports overlaps and
  // pushes nothing.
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
  // Removing it from the world first makes Bullet drop the pairs that refer to the object.
  if (st.inBullet) world_.removeCollisionObject(st.object.get());
  st.inBullet = false;
  st.object.reset();
  EraseOne(owned_, &c);
}

void PhysicsCore::AddBodyToBullet(Rigidbody& b) {
  BodyState& st = b.State();
  if (st.inBullet) return;
  btRigidBody& rb = *st.body;
  rb.setUserIndex(PackProxy(ProxyKind::Body, st.kinematic ? Motion::Kinematic : Motion::Dynamic,
                            b.GetObject().Layer()));
  world_.addRigidBody(&rb, 1, -1);
  // This has to follow the add, which may set the world's gravity. It also clears gravity left
  // from an earlier time when the body still used it.
  if (!st.useGravity || st.kinematic) rb.setGravity(btVector3(0, 0, 0));
  st.inBullet = true;
}

void PhysicsCore::RemoveBodyFromBullet(Rigidbody& b) {
  BodyState& st = b.State();
  if (!st.inBullet) return;
  world_.removeRigidBody(st.body.get());
  st.inBullet = false;
}

// Builds a body's shape, centre of mass, inertia and settings from its solids and puts it back
// into Bullet at the transform's pose. Every change to a body's make-up comes through here, so a
// setting that is only stored in BodyState takes effect with the next rebuild.
void PhysicsCore::RebuildBody(Rigidbody& b) {
  BodyState& st = b.State();
  if (st.core != this) return;
  // Bullet caches pairs and contacts against the old shape, so the body leaves the world before
  // the shape changes.
  RemoveBodyFromBullet(b);
  btRigidBody& rb = *st.body;
  Object& obj = b.GetObject();

  struct Part {
    Collider* collider;
    btTransform local;
    float volume;
  };
  std::vector<Part> parts;
  parts.reserve(st.solids.size());
  for (Collider* c : st.solids) {
    Vec3 scale;
    Pose rel = RelativePose(c->GetTransform(), obj, &scale);
    c->State().childIndex = -1;
    // A collider that cannot have a shape is left out of shape and mass and keeps child index -1.
    if (!EnsureShape(*c, scale)) continue;
    btTransform local =
        ToBt(rel.position + rel.rotation * (c->State().center * scale), rel.rotation);
    c->State().local = local;
    parts.push_back({c, local, ShapeVolume(*c->State().shape)});
  }

  float total = 0.0f;
  for (const Part& p : parts) total += p.volume;
  // Unless it was set by hand, the centre of mass is the volume-weighted mean of the part origins:
  // volumes 3 and 1 at x 0 and 4 give x = 1. If the volumes add up to zero, the parts count
  // equally. Without parts it is the object's origin.
  if (!st.comSet) {
    Vec3 sum(0.0f);
    for (const Part& p : parts)
      sum += (total > 0.0f ? p.volume / total : 1.0f / float(parts.size())) *
             ToVec3(p.local.getOrigin());
    st.com = sum;
  }
  btTransform toCom(btQuaternion::getIdentity(), -ToBt(st.com));

  // The Bullet body still points at the old compound, so it is kept until the end of the rebuild.
  std::unique_ptr<btCompoundShape> oldCompound = std::move(st.compound);
  btCollisionShape* shape = st.empty.get();
  // A lone shape that sits unrotated on the centre of mass needs no compound around it. An offset
  // collider qualifies too when the centre is computed, since the centre then lies on the shape's
  // origin.
  bool direct = parts.size() == 1 && (toCom * parts[0].local).getOrigin().length2() < 1e-10f &&
                parts[0].local.getRotation().getAngleShortestPath() < 1e-5f;
  if (direct) {
    shape = parts[0].collider->State().shape.get();
  } else if (!parts.empty()) {
    // More than eight children get a bounding tree, so that not every child is tested in turn.
    st.compound = std::make_unique<btCompoundShape>(parts.size() > 8);
    for (size_t i = 0; i < parts.size(); ++i) {
      st.compound->addChildShape(toCom * parts[i].local, parts[i].collider->State().shape.get());
      // Contacts report this index, and ColliderOf looks up the child with it.
      parts[i].collider->State().childIndex = int(i);
    }
    shape = st.compound.get();
  }
  rb.setCollisionShape(shape);

  // Mass: each collider's share follows its volume; inertia about the centre of mass.
  btVector3 inertia(0, 0, 0);
  if (parts.empty()) {
    float i = st.mass * 0.1f;  // a 0.5 m sphere
    inertia.setValue(i, i, i);
  } else {
    btMatrix3x3 sum;
    sum.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const Part& p : parts) {
      float m = st.mass * (total > 0.0f ? p.volume / total : 1.0f / float(parts.size()));
      btVector3 li;
      p.collider->State().shape->calculateLocalInertia(m, li);
      // The part's inertia is turned into the body's axes and moved to the centre of mass by the
      // parallel axis theorem. A part of 2 kg at (0, 3, 0) adds 2 x 9 = 18 to the x and z terms
      // and nothing to y.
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
    // Bullet takes the inertia as three values along the body's axes, so the off-diagonal terms
    // are dropped.
    inertia.setValue(sum[0][0], sum[1][1], sum[2][2]);
  }
  // Bullet reads an inertia of zero as infinite, which would lock that axis; the floor prevents
  // it.
  inertia.setMax(btVector3(1e-6f, 1e-6f, 1e-6f));

  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
  if (st.kinematic) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Zero mass makes contacts unable to push the body. Bullet also marks it static, and writing
    // back the flags read before this call undoes that mark.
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
  // The first solid with a valid shape speaks for the whole body; without one, the previous values
  // stay.
  if (!parts.empty()) {
    const ColliderState& first = parts[0].collider->State();
    rb.setFriction(first.friction);
    rb.setRestitution(first.bounciness);
  }
  if (st.continuous && !parts.empty()) {
    btVector3 centre;
    float radius;
    shape->getBoundingSphere(centre, radius);
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    // Half the thinnest extent of the bounds sets the scale. For 2 x 1 x 0.2 it is 0.1, so
    // sweeping starts at 0.05 m of travel per step, with a sphere of radius 0.04.
    float thin = (hi - lo)[(hi - lo).minAxis()] * 0.5f;
    rb.setCcdMotionThreshold(std::max(thin * 0.5f, 0.01f));
    rb.setCcdSweptSphereRadius(std::max(thin * 0.4f, 0.01f));
  } else {
    rb.setCcdMotionThreshold(0.0f);
  }

  Pose pose = WorldPose(b.GetTransform());
  btVector3 v = rb.getLinearVelocity(), w = rb.getAngularVelocity();
  rb.setWorldTransform(BodyFrame(pose, st.com));
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  // A dynamic body keeps its speed through a rebuild; one that has turned kinematic drops it.
  if (st.kinematic) {
    v.setZero();
    w.setZero();
  }
  rb.setLinearVelocity(v);
  rb.setAngularVelocity(w);
  st.shapeDirty = false;
  // The pose was just taken from the transform, so the next sync must not see it as a move by
  // hand.
  st.synced = b.GetTransform().LocalToWorld();
  AddBodyToBullet(b);
  rb.activate(true);
  // The triggers carry the body's motion kind in their own index, and the pair filter would go by
  // the old kind if it were not renewed.
  for (Collider* c : st.triggers) {
    ColliderState& cs = c->State();
    if (cs.object)
      cs.object->setUserIndex(PackProxy(ProxyKind::Trigger,
                                        st.kinematic ? Motion::Kinematic : Motion::Dynamic,
                                        c->GetObject().Layer()));
  }
  SyncFollowers(b);
  // Pairs of the old shape are gone with the remove and add; the old compound may go now.
  oldCompound.reset();
}

void PhysicsCore::SortBodies() {
  for (Rigidbody* b : bodies_) {
    int depth = 0;
    // A root object has depth 0 and its grandchild depth 2.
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
  // Each early return leaves the joint without a constraint and without an error; a body joining
  // later queues it for another try.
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
  // The anchor is scaled and measured from A's centre of mass, so this product is the joint frame
  // in world space.
  btTransform worldFrame = as.body->getWorldTransform() * frameA;
  // The partner's half of the frame is recorded once, relative to its object and not to its centre
  // of mass. A joint created again later therefore pulls the bodies back to the original relation
  // instead of accepting the current one.
  if (!js.frameSet) {
    js.frameInB =
        b ? ToBt(WorldPose(b->GetTransform()).position, WorldPose(b->GetTransform()).rotation)
                    .inverse() *
                worldFrame
          : worldFrame;
    js.frameSet = true;
  }
  if (b) {
    // Shifted to B's centre of mass at each creation, since that centre can change between
    // rebuilds.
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
  // Equal lower and upper limits lock the three linear axes, which holds the anchors together.
  c.setLinearLowerLimit(btVector3(0, 0, 0));
  c.setLinearUpperLimit(btVector3(0, 0, 0));
  Vec3 lo, hi;
  j.AngularLimits(lo, hi);
  c.setAngularLowerLimit(ToBt(lo));
  c.setAngularUpperLimit(ToBt(hi));
  // Bullet writes the carried force and torque here during the step, and CheckJoints reads them.
  c.setJointFeedback(&js.feedback);
  c.enableFeedback(true);
  // The true turns off collisions between the two linked bodies.
  world_.addConstraint(&c, true);
  as.body->activate(true);
}

void PhysicsCore::DestroyJoint(ConfigurableJoint& j) {
  JointState& js = j.State();
  if (!js.constraint) return;
  world_.removeConstraint(js.constraint.get());
  js.constraint.reset();
  // A body sleeping while it hangs on the joint would otherwise stay in the air once the joint is
  // gone.
  if (js.a && js.a->State().body) js.a->State().body->activate(true);
  if (js.b && js.b->State().body) js.b->State().body->activate(true);
  js.a = nullptr;
  js.b = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Transform sync

void PhysicsCore::WakeAround(const btCollisionObject& object) {
  // The broadphase calls this for each object whose bounds overlap the box; returning true keeps
  // the search going. Bounds are enough here, as waking a body needlessly only costs a little
  // time.
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (ProxyKindOf(o) == ProxyKind::Body && MotionOf(o) == Motion::Dynamic) o->activate(true);
      return true;
    }
  } waker;
  btVector3 lo, hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  // The margin of 0.1 also catches bodies that rest on the object without overlapping it.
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
  // Called before and after the move: first for bodies that rested on the old place, then for
  // those near the new one.
  WakeAround(o);
  o.setWorldTransform(ToBt(t.TransformPoint(st.center), t.Rotation()));
  o.setInterpolationWorldTransform(o.getWorldTransform());
  // Refreshing all bounds each step is switched off, so the moved object needs its own update.
  world_.updateSingleAabb(&o);
  WakeAround(o);
  st.synced = m;
}

// Brings the Bullet body in line with its object before a step. A move by hand is applied first,
// then a requested target, which overrides it, then changes in the child colliders; the velocities
// are recorded last, when nothing here alters them any more.
void PhysicsCore::SyncBody(Rigidbody& b) {
  BodyState& st = b.State();
  btRigidBody& rb = *st.body;
  const Transform& t = b.GetTransform();
  const Mat4& m = t.LocalToWorld();
  st.moved = false;
  if (!SameMatrix(m, st.synced)) {
    if (ScaleDiffers(ScaleOf(m), ScaleOf(st.synced))) {
      RebuildBody(b);
    } else {
      // Moved by hand: a teleport, for kinematic bodies too (no sweep, no push).
      Pose pose = WorldPose(t);
      if (st.interpolate && !st.kinematic) {
        // The transform showed a pose smoothed between the last two steps, behind the body.
        // A part of it the hand left alone (the position when only the heading was set, say)
        // stays where the body really is, or each such write would pull the body back.
        const Vec3 shownPosition(st.synced[3]);
        // The columns are normalised to strip the scale, as a quaternion can be read only from a
        // pure rotation.
        const Quat shownRotation = glm::quat_cast(glm::mat3(glm::normalize(Vec3(st.synced[0])),
                                                            glm::normalize(Vec3(st.synced[1])),
                                                            glm::normalize(Vec3(st.synced[2]))));
        if (glm::length(pose.position - shownPosition) < 1e-4f) pose.position = st.cur.position;
        // The absolute value is used because q and -q are the same rotation.
        if (std::fabs(glm::dot(pose.rotation, shownRotation)) > 1.0f - 1e-7f)
          pose.rotation = st.cur.rotation;
      }
      rb.setWorldTransform(BodyFrame(pose, st.com));
      rb.setInterpolationWorldTransform(rb.getWorldTransform());
      // Both poses are set, so smoothing does not sweep the object across the teleport.
      st.prev = st.cur = pose;
      st.synced = m;
      SyncFollowers(b);
    }
    rb.activate(true);
    st.moved = true;
  }
  if (st.moveTarget) {
    st.moveTarget = false;
    rb.setWorldTransform(BodyFrame(st.target, st.com));
    // A kinematic body keeps its old interpolation transform. Bullet derives a velocity from the
    // difference, and with it the body pushes and carries what it touches.
    if (!st.kinematic) rb.setInterpolationWorldTransform(rb.getWorldTransform());
    rb.activate(true);
    st.moved = true;
  }
  // Children colliders moved relative to the body reshape it.
  for (Collider* c : st.solids) {
    // A collider on the body's own object cannot move relative to it; a change of its shape or
    // centre arrives through ColliderChanged.
    if (&c->GetObject() == &b.GetObject()) continue;
    Vec3 scale;
    Pose rel = RelativePose(c->GetTransform(), b.GetObject(), &scale);
    btTransform local =
        ToBt(rel.position + rel.rotation * (c->State().center * scale), rel.rotation);
    const btTransform& was = c->State().local;
    // Squared, so the limit is an offset of 1e-5; smaller differences are taken as rounding noise.
    if ((local.getOrigin() - was.getOrigin()).length2() > 1e-10f ||
        (local.getRotation() * was.getRotation().inverse()).getAngleShortestPath() > 1e-5f ||
        ScaleDiffers(scale, c->State().shapeScale)) {
      RebuildBody(b);
      // One rebuild reads all the solids again, so the rest need no check.
      break;
    }
  }
  // Triggers of the body moved relative to it follow their new place.
  bool followersMoved = false;
  for (Collider* c : st.triggers) {
    if (&c->GetObject() == &b.GetObject()) continue;
    ColliderState& cs = c->State();
    Vec3 scale;
    Pose rel = RelativePose(c->GetTransform(), b.GetObject(), &scale);
    btTransform local = ToBt(rel.position + rel.rotation * (cs.center * scale), rel.rotation);
    if ((local.getOrigin() - cs.local.getOrigin()).length2() > 1e-10f ||
        (local.getRotation() * cs.local.getRotation().inverse()).getAngleShortestPath() > 1e-5f) {
      cs.local = local;
      followersMoved = true;
    }
  }
  if (followersMoved) SyncFollowers(b);
  st.awake = rb.isActive();
  if (st.awake) {
    // The step changes velocities as it resolves contacts; the contact tracker needs these earlier
    // ones for the impact speed.
    st.preLinear = rb.getLinearVelocity();
    st.preAngular = rb.getAngularVelocity();
  }
}

void PhysicsCore::SyncFollowers(Rigidbody& b) {
  BodyState& st = b.State();
  if (st.triggers.empty()) return;
  // Taken from the Bullet body, because the object's transform may show a smoothed pose that lags
  // behind it.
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
    // owned_ also lists the triggers of bodies, which SyncFollowers moves with their body.
    if (!c->State().body) SyncStatic(*c);
  }
  for (Rigidbody* b : bodies_)
    if (b->State().inBullet) SyncBody(*b);
}

// ---------------------------------------------------------------------------------------------
// Step

void PhysicsCore::Step(float dt, float alpha) {
  lastDt_ = dt;
  // Queued changes go first, so the sync below works on bodies and objects that match the current
  // components.
  Flush();
  SyncFromTransforms();
  if (!wheels_.empty()) {
    for (WheelCollider* w : wheels_) w->Prepare(*this, dt);
    // Tyres of one body push on each other through it: a few sweeps settle them together.
    for (int sweep = 0; sweep < kTyreSweeps; ++sweep)
      for (WheelCollider* w : wheels_) w->SolveTyre();
    for (WheelCollider* w : wheels_) w->Finish(dt);
  }
  // With zero substeps Bullet advances by exactly dt once and keeps no leftover time of its own.
  world_.stepSimulation(dt, 0, dt);
  ++steps_;
  WriteBack(alpha);
  // Joint breaks are queued before Collect adds its events, so behaviours hear of a break ahead of
  // this step's contacts.
  CheckJoints();
  contacts_.Collect(*this);
  // Callbacks run last, with the new poses already written. Structural changes they make are
  // queued for the next flush.
  contacts_.Dispatch();
}

void PhysicsCore::WriteBack(float alpha) {
  for (Rigidbody* b : bodies_) {
    BodyState& st = b->State();
    if (!st.inBullet) continue;
    btRigidBody& rb = *st.body;
    bool active = rb.isActive();
    // A body that slept through the step but was moved by hand or by a target still has a new pose
    // to record.
    if (!st.awake && !active && !st.moved) {
      st.prev = st.cur;  // at rest: the smoothed pose stops moving too
      continue;
    }
    Pose pose = ObjectPose(rb.getWorldTransform(), st.com);
    st.prev = st.cur;
    st.cur = pose;
    Transform& t = b->GetTransform();
    if (st.interpolate && !st.kinematic) {
      // Alpha 0 shows the previous step and 1 the latest: from x = 1 to x = 2, alpha 0.25 shows
      // 1.25.
      t.SetPositionAndRotation(glm::mix(st.prev.position, st.cur.position, alpha),
                               glm::slerp(st.prev.rotation, st.cur.rotation, alpha));
    } else {
      t.SetPositionAndRotation(pose.position, pose.rotation);
    }
    // Remembering the matrix just written is what lets SyncBody tell a later edit by hand from
    // this write.
    st.synced = t.LocalToWorld();
    SyncFollowers(*b);
  }
}

void PhysicsCore::WriteSmoothPoses(float alpha) {
  for (Rigidbody* b : smoothed_) {
    BodyState& st = b->State();
    // Kinematic bodies show their exact pose from WriteBack and are not smoothed.
    if (!st.inBullet || st.kinematic) continue;
    Transform& t = b->GetTransform();
    // Moved by hand since the last step: leave it; the next step teleports the body there.
    if (!SameMatrix(t.LocalToWorld(), st.synced)) continue;
    t.SetPositionAndRotation(glm::mix(st.prev.position, st.cur.position, alpha),
                             glm::slerp(st.prev.rotation, st.cur.rotation, alpha));
    st.synced = t.LocalToWorld();
  }
}

void PhysicsCore::CheckJoints() {
  for (size_t i = 0; i < joints_.size(); ++i) {
    ConfigurableJoint& j = *joints_[i];
    JointState& js = j.State();
    if (!js.constraint) continue;
    const btJointFeedback& fb = js.feedback;
    btVector3 force = fb.m_appliedForceBodyA;
    // The torque of the angular rows alone: take out the moment of the linear force about
    // A's centre of mass.
    btVector3 pivot = js.constraint->getCalculatedTransformA().getOrigin();
    // With the anchor 0.5 m above the centre of mass, a force of 10 N along x has a moment of 5 Nm
    // about z. Left in, it could break the joint by torque although the angular axes carry
    // nothing.
    btVector3 lever = pivot - js.a->State().body->getCenterOfMassPosition();
    btVector3 torque = fb.m_appliedTorqueBodyA - lever.cross(force);
    float f = force.length(), tq = torque.length();
    j.SetCarried(f, tq);
    bool byForce = f > j.BreakForce();
    // When both limits are passed, the force is the one reported. Infinite limits are never
    // exceeded.
    if (!byForce && !(tq > j.BreakTorque())) continue;
    // The constraint goes at once, so the next step runs without it, while the component itself is
    // asked to destroy itself below.
    DestroyJoint(j);
    js.broken = true;
    contacts_.QueueJointBreak(j.GetObject(), byForce ? f : tq);
    j.Destroy();
  }
}

}  // namespace sr
