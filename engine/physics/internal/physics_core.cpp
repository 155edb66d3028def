// The Bullet world behind PhysicsWorld: its set-up, lookups and the components' registration.
// The rest of PhysicsCore: structure_flush.cpp (static objects, triggers, joints),
// body_rebuild.cpp (body shapes and mass), transform_sync.cpp, physics_step.cpp (the step,
// write-back and joint breaks).
//
// Index: poses and the pair filter · construction and lookups · registration.

#include "engine/physics/internal/physics_core.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core_util.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace sr {
namespace {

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

// Walks up from the node and applies each level's local scale, rotation and offset, stopping
// before `root`, so root's own position and rotation never enter. Root's world scale is multiplied
// in last, which leaves the position in root's axes but in world units. For an unrotated node at
// (1,0,0) under a parent at (0,1,0) with scale 2, below a root of scale 3: (1,0,0), then (2,1,0),
// then (6,3,0), with node scale 6.
Pose RelativePose(const Transform& node, const Object& root, Vec3* nodeScale) {
  Vec3 p(0.0f), s(1.0f);
  Quat q(1.0f, 0.0f, 0.0f, 0.0f);
  for (const Object* o = &node.GetObject(); o && o != &root; o = o->Parent()) {
    const Transform& t = o->GetTransform();
    p = t.LocalPosition() + t.LocalRotation() * (t.LocalScale() * p);
    q = t.LocalRotation() * q;
    s = t.LocalScale() * s;
  }
  Vec3 rootScale = root.GetTransform().LossyScale();
  if (nodeScale) *nodeScale = rootScale * s;
  return {rootScale * p, glm::normalize(q)};
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
  // Both tags come from the user index written by PackProxy: a dynamic body on layer 3 is 2 | 2 <<
  // 4 | 3 << 8 = 802, which unpacks to kind 2, motion 2, layer 3.
  Motion ma = MotionOf(a), mb = MotionOf(b);
  if (ma == Motion::Static && mb == Motion::Static) return false;
  bool trigger = ProxyKindOf(a) == ProxyKind::Trigger || ProxyKindOf(b) == ProxyKind::Trigger;
  // Solids touch only when one of them is pushed by contacts.
  if (!trigger && ma != Motion::Dynamic && mb != Motion::Dynamic) return false;
  // A body and its own triggers resolve to the same Rigidbody and never pair. The null test keeps
  // two objects that both lack a body from counting as one.
  Rigidbody* ba = PhysicsCore::BodyOf(a);
  if (ba && ba == PhysicsCore::BodyOf(b)) return false;
  // Testing one side is enough because SetLayerCollision writes both rows of the matrix.
  return (core->MaskOf(LayerOf(a)) & LayerBit(LayerOf(b))) != 0;
}

// The world keeps pointers to the configuration, dispatcher, broadphase and solver, so they must
// stay declared before `world_` in the class: members are built in that order and destroyed in
// reverse.
PhysicsCore::PhysicsCore(const PhysicsSettings& settings)
    : config_(PoolSizes()),
      dispatcher_(&config_),
      world_(&dispatcher_, &broadphase_, &solver_, &config_) {
  filter_.core = this;
  // With a callback set, Bullet asks it instead of comparing group and mask bits, so the values
  // passed to addRigidBody do not decide which pairs form.
  world_.getPairCache()->setOverlapFilterCallback(&filter_);
  world_.setGravity(ToBt(settings.gravity));
  world_.getSolverInfo().m_numIterations = std::max(settings.solverIterations, 1);
  // Static objects are moved by hand here, so Bullet need not refresh their bounds each step.
  world_.setForceUpdateAllAabbs(false);
  masks_.fill(kAllLayers);
  colliders_.reserve(256);
  owned_.reserve(256);
  bodies_.reserve(64);
}

PhysicsCore::~PhysicsCore() {
  // Runs while the Bullet members still exist; the components may outlive this object and must not
  // keep a `core` pointer to it.
  DetachAll();
}

// A body's user pointer holds its Rigidbody, so its collider is read from the shape instead: the
// child's for a compound, the body's single shape otherwise. The result can be null, as for a
// child index out of range, and callers must allow for that.
Collider* PhysicsCore::ColliderOf(const btCollisionObject* object, int childIndex) {
  if (ProxyKindOf(object) != ProxyKind::Body)
    return static_cast<Collider*>(object->getUserPointer());
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    auto* compound = static_cast<const btCompoundShape*>(shape);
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
      return static_cast<Collider*>(object->getUserPointer())->State().body;
    case ProxyKind::Static:
      break;
  }
  return nullptr;
}

void PhysicsCore::SetLayerCollision(int a, int b, bool collide) {
  // Layers wrap into 0..31, so 33 means layer 1 and the array index stays in range.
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
  // Each registration takes a fresh id, so a collider that leaves and returns does not match
  // contact pairs keyed by its old one.
  st.id = nextId_++;
  colliders_.push_back(&c);
  ColliderChanged(c);
}

void PhysicsCore::ColliderChanged(Collider& c) {
  ColliderState& st = c.State();
  // The `queued` flag keeps a collider in `pending_` at most once, however many changes arrive
  // before the flush.
  if (st.core != this || st.queued) return;
  st.queued = true;
  pending_.push_back(&c);
}

void PhysicsCore::RemoveCollider(Collider& c) {
  ColliderState& st = c.State();
  if (st.core != this) return;
  contacts_.Forget(c);
  if (Rigidbody* b = st.body) {
    BodyState& bs = b->State();
    EraseOne(bs.triggers, &c);
    if (std::find(bs.solids.begin(), bs.solids.end(), &c) != bs.solids.end()) {
      // Taken off the list before the rebuild, since GatherParts makes a part of every solid still
      // listed.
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
  // Freed from user to used: the mesh shape reads through `meshData`, which points into the
  // triangles `meshKeep` holds.
  st.shape.reset();
  st.meshData.reset();
  st.meshKeep.reset();
  st.core = nullptr;
}

void PhysicsCore::AddBody(Rigidbody& b) {
  BodyState& st = b.State();
  st.core = this;
  // The Bullet body outlives RemoveBody and is reused on the next registration; only its pose and
  // lists are refreshed here.
  if (!st.body) {
    st.empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(st.mass, nullptr, st.empty.get());
    st.body = std::make_unique<btRigidBody>(info);
    st.body->setUserPointer(&b);
  }
  Pose pose = WorldPose(b.GetTransform());
  st.body->setWorldTransform(BodyFrame(pose, st.com));
  st.body->setInterpolationWorldTransform(st.body->getWorldTransform());
  // Equal poses leave interpolation nothing to blend until a step has run.
  st.prev = st.cur = pose;
  bodies_.push_back(&b);
  if (st.interpolate) smoothed_.push_back(&b);
  bodiesUnsorted_ = true;
  // Colliders below now belong to the nearest body, which may be this one.
  std::vector<Collider*> below;
  b.GetObject().GetComponentsInChildren(below);
  for (Collider* c : below)
    if (c->State().core == this) ColliderChanged(*c);
  BodyChanged(b);
  // A joint may name this body as its other end, so every joint is queued again; JointChanged
  // skips the broken and already queued ones.
  for (ConfigurableJoint* j : joints_) JointChanged(*j);
}

void PhysicsCore::BodyChanged(Rigidbody& b) {
  BodyState& st = b.State();
  if (st.core != this) return;
  // Set before the queue test, so a body already waiting is still marked for a new shape.
  st.shapeDirty = true;
  if (st.queued) return;
  st.queued = true;
  pendingBodies_.push_back(&b);
}

void PhysicsCore::SmoothingChanged(Rigidbody& b) {
  // Erasing first keeps the body from being listed twice when the flag is set again.
  EraseOne(smoothed_, &b);
  if (b.State().interpolate) smoothed_.push_back(&b);
}

void PhysicsCore::RemoveBody(Rigidbody& b) {
  BodyState& st = b.State();
  if (st.core != this) return;
  // Constraints refer to the Bullet body, so they go before it leaves the world. The joints
  // themselves stay registered and are queued to be looked at again.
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
  for (Collider* c : st.solids) {
    contacts_.Forget(*c);
    c->State().body = nullptr;
    c->State().childIndex = -1;
    // Queued again because the collider is still registered and now needs another body above it or
    // a static object of its own.
    ColliderChanged(*c);
  }
  for (Collider* c : st.triggers) {
    contacts_.Forget(*c);
    DropBulletObject(*c);
    c->State().body = nullptr;
    ColliderChanged(*c);
  }
  st.solids.clear();
  st.triggers.clear();
  // The kept Bullet body must stop pointing at the compound, or at a lone collider's shape, before
  // either can be freed.
  st.body->setCollisionShape(st.empty.get());
  st.compound.reset();
  EraseOne(bodies_, &b);
  EraseOne(smoothed_, &b);
  if (st.queued) EraseOne(pendingBodies_, &b);
  st.queued = false;
  // From here NearestBody passes over this body, so the colliders queued above cannot find it
  // again.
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
  JointChanged(j);
}

void PhysicsCore::JointChanged(ConfigurableJoint& j) {
  JointState& js = j.State();
  // A broken joint is never queued, so later changes to bodies do not bring it back.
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
  // Comes last because the removals above call Forget, which can leave exit events owed to
  // colliders.
  contacts_.Clear();
}

Rigidbody* PhysicsCore::NearestBody(const Collider& c) const {
  for (const Object* o = &c.GetObject(); o; o = o->Parent()) {
    Rigidbody* b = o->GetComponent<Rigidbody>();
    // A body not registered with this world is passed over and the search goes on upwards, so a
    // collider can belong to a body further up than the closest Rigidbody component.
    if (b && b->State().core == this) return b;
  }
  return nullptr;
}

}  // namespace sr
