/*
 * Turns Bullet's contact manifolds into enter, stay, exit and collision events and calls
 * behaviours with them. After a step, Collect builds a sorted list of touching pairs, merges it
 * with the previous step's list and queues the differences; Dispatch then runs the callbacks.
 * Events hold Refs that are resolved at delivery, because a callback may destroy a collider that a
 * later event names. The pair lists hold plain pointers, so Forget has to run before a collider
 * goes away.
 */
#include "engine/physics/internal/contact_tracker.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core.h"
#include "engine/physics/rigidbody.h"

namespace sr {
namespace {

// Solids count as touching a little before they overlap (Bullet keeps contacts at up to
// 2 cm); trigger overlaps must be real.
constexpr float kTouchSlop = 0.01f;

template <class F>
void ForBehaviours(Object& object, F&& f) {
  // Index loop: a callback may add components.
  for (size_t i = 0; i < object.Components().size(); ++i) {
    // The component list is read again on each pass, as a callback may have changed it or disabled
    // the next behaviour.
    auto* b = dynamic_cast<Behaviour*>(object.Components()[i].get());
    if (b && !b->IsDestroyed() && b->IsActiveAndEnabled()) f(*b);
  }
}

/// The behaviours that hear about `collider`: on its object and on its body's object.
template <class F>
void ForListeners(Collider& collider, F&& f) {
  Object& own = collider.GetObject();
  ForBehaviours(own, f);
  Rigidbody* body = collider.AttachedRigidbody();
  // A collider on the body's own object would otherwise be reported to the same behaviours twice.
  if (body && &body->GetObject() != &own) ForBehaviours(body->GetObject(), f);
}

// Velocity of the object at a world point as it was before the step: linear speed plus spin
// crossed with the lever. A spin of 2 rad/s about z adds 6 m/s along y at a point 3 m along x.
// Objects that are not bodies count as still.
btVector3 VelocityBefore(const btCollisionObject* object, const btVector3& point) {
  Rigidbody* body = ProxyKindOf(object) == ProxyKind::Body
                        ? static_cast<Rigidbody*>(object->getUserPointer())
                        : nullptr;
  if (!body) return btVector3(0, 0, 0);
  const BodyState& st = body->State();
  btVector3 r = point - st.body->getCenterOfMassPosition();
  return st.preLinear + st.preAngular.cross(r);
}

}  // namespace

Object& Collision::GetObject() const {
  return collider->GetObject();
}

ContactTracker::ContactTracker() {
  prev_.reserve(256);
  cur_.reserve(256);
  events_.reserve(64);
  collisions_.reserve(32);
}

void ContactTracker::Collect(PhysicsCore& core) {
  cur_.clear();
  btCollisionDispatcher& dispatcher = core.Dispatcher();
  int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    bool trigger = ProxyKindOf(o0) == ProxyKind::Trigger || ProxyKindOf(o1) == ProxyKind::Trigger;
    // The comparison is strict, so a trigger whose surfaces just meet at distance 0 does not
    // overlap yet.
    float limit = trigger ? 0.0f : kTouchSlop;
    int touching = -1;
    for (int p = 0; p < points && touching < 0; ++p)
      if (m->getContactPoint(p).getDistance() < limit) touching = p;
    if (touching < 0) continue;
    const btManifoldPoint& pt = m->getContactPoint(touching);
    Collider* a = PhysicsCore::ColliderOf(o0, pt.m_index0);
    Collider* b = PhysicsCore::ColliderOf(o1, pt.m_index1);
    // A contact may resolve to no collider, for example when a child index is out of range.
    if (!a || !b || a == b) continue;
    uint32_t ia = a->State().id, ib = b->State().id;
    // The lower id goes first, so a pair has one key whichever way round Bullet lists it: ids 5
    // and 2 give 2 in the high half and 5 in the low half.
    if (ia > ib) {
      std::swap(a, b);
      std::swap(ia, ib);
    }
    cur_.push_back({(uint64_t(ia) << 32) | ib, a, b, m, trigger});
  }
  std::sort(cur_.begin(), cur_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  // Several manifolds can name the same two colliders; the merge below needs each key once per
  // list.
  cur_.erase(std::unique(cur_.begin(), cur_.end(),
                         [](const Pair& x, const Pair& y) { return x.key == y.key; }),
             cur_.end());

  // Merge against the last step: new pairs enter, kept ones stay, missing ones exit.
  size_t i = 0, j = 0;
  // Both lists are sorted by key, so one pass compares them. With 3 and 7 before and 3 and 9 now,
  // 3 stays, 7 exits and 9 enters.
  while (i < prev_.size() || j < cur_.size()) {
    if (j == cur_.size() || (i < prev_.size() && prev_[i].key < cur_[j].key)) {
      const Pair& p = prev_[i++];
      if (p.trigger) events_.push_back({Kind::TriggerExit, p.a, p.b});
    } else if (i == prev_.size() || cur_[j].key < prev_[i].key) {
      const Pair& p = cur_[j++];
      if (p.trigger)
        events_.push_back({Kind::TriggerEnter, p.a, p.b});
      else
        AddCollision(p, core);
    } else {
      const Pair& p = cur_[j++];
      ++i;
      if (p.trigger) events_.push_back({Kind::TriggerStay, p.a, p.b});
    }
  }
  // The manifold pointers carried over here may be stale by the next step; the merge reads keys,
  // colliders and the trigger flag from the old list, never the manifold.
  std::swap(prev_, cur_);
}

// Builds the two views of a new solid contact, one for each side, with opposite normals and
// opposite relative velocities.
void ContactTracker::AddCollision(const Pair& p, PhysicsCore& core) {
  (void)core;
  const btPersistentManifold& m = *p.manifold;
  const btCollisionObject* o0 = m.getBody0();
  const btCollisionObject* o1 = m.getBody1();
  // Which of our pair is Bullet's body 0.
  bool aIs0 = false;
  for (int k = 0; k < m.getNumContacts(); ++k)
    if (PhysicsCore::ColliderOf(o0, m.getContactPoint(k).m_index0) == p.a) aIs0 = true;
  Collision forA, forB;
  forA.collider = p.b;
  forA.rigidbody = p.b->AttachedRigidbody();
  forB.collider = p.a;
  forB.rigidbody = p.a->AttachedRigidbody();
  bool first = true;
  for (int k = 0; k < m.getNumContacts() && forA.contactCount < Collision::kMaxContacts; ++k) {
    const btManifoldPoint& pt = m.getContactPoint(k);
    // A manifold can also hold points that are near but not touching yet.
    if (pt.getDistance() >= kTouchSlop) continue;
    btVector3 point = 0.5f * (pt.getPositionWorldOnA() + pt.getPositionWorldOnB());
    // Bullet's normal points from body 1 towards body 0.
    Vec3 n0 = ToVec3(pt.m_normalWorldOnB);
    ContactPoint c0{ToVec3(point), n0, pt.getDistance()};
    ContactPoint c1{ToVec3(point), -n0, pt.getDistance()};
    forA.contacts[forA.contactCount++] = aIs0 ? c0 : c1;
    forB.contacts[forB.contactCount++] = aIs0 ? c1 : c0;
    if (first) {
      Vec3 v0 = ToVec3(VelocityBefore(o0, point)), v1 = ToVec3(VelocityBefore(o1, point));
      // Each side gets its own velocity minus the other's: 5 m/s against a wall reads 5 for the
      // mover and -5 for the wall.
      forA.relativeVelocity = aIs0 ? v0 - v1 : v1 - v0;
      forB.relativeVelocity = -forA.relativeVelocity;
      first = false;
    }
  }
  Event e{Kind::CollisionEnter, p.a, p.b};
  // The two views are stored next to each other, so one index finds both: a's at the index and b's
  // right after it.
  e.collision = int(collisions_.size());
  collisions_.push_back(forA);
  collisions_.push_back(forB);
  events_.push_back(std::move(e));
}

void ContactTracker::QueueJointBreak(Object& object, float force) {
  Event e{Kind::JointBreak, nullptr, nullptr};
  e.object = ObjectRef(object);
  e.force = force;
  events_.push_back(std::move(e));
}

void ContactTracker::Forget(Collider& collider) {
  // Trigger partners hear an Exit at the next dispatch; collision pairs just end.
  for (const Pair& p : prev_) {
    // prev_ is the list that the next Collect compares with, so a pair dropped here cannot produce
    // a second exit there.
    if (!p.trigger || (p.a != &collider && p.b != &collider)) continue;
    Collider* other = p.a == &collider ? p.b : p.a;
    departures_.push_back({Kind::TriggerExit, other, &collider});
  }
  std::erase_if(prev_, [&](const Pair& p) { return p.a == &collider || p.b == &collider; });
}

void ContactTracker::Clear() {
  prev_.clear();
  cur_.clear();
  events_.clear();
  collisions_.clear();
  departures_.clear();
}

void ContactTracker::Dispatch() {
  // Exits owed from the last step's departures come first; departures made by these
  // callbacks wait for the next step.
  if (!departures_.empty()) {
    std::vector<Event> owed;
    // Swapping the list out first keeps it unchanged while callbacks call Forget, which appends to
    // departures_.
    owed.swap(departures_);
    for (const Event& e : owed) {
      Collider* receiver = e.a.Get();
      Collider* gone = e.b.Get();
      // Either side may have been destroyed since the exit was queued; then there is nobody to
      // tell or nothing to name.
      if (!receiver || !gone) continue;
      ForListeners(*receiver, [&](Behaviour& b) { b.OnTriggerExit(*gone); });
    }
  }
  for (size_t i = 0; i < events_.size(); ++i) Deliver(events_[i]);
  events_.clear();
  collisions_.clear();
}

void ContactTracker::Deliver(const Event& e) {
  if (e.kind == Kind::JointBreak) {
    if (Object* o = e.object.Get())
      ForBehaviours(*o, [&](Behaviour& b) { b.OnJointBreak(e.force); });
    return;
  }
  Collider* a = e.a.Get();
  Collider* b = e.b.Get();
  // A callback earlier in this dispatch may have destroyed one of the two.
  if (!a || !b) return;
  switch (e.kind) {
    case Kind::TriggerEnter:
      ForListeners(*a, [&](Behaviour& x) { x.OnTriggerEnter(*b); });
      ForListeners(*b, [&](Behaviour& x) { x.OnTriggerEnter(*a); });
      break;
    case Kind::TriggerStay:
      ForListeners(*a, [&](Behaviour& x) { x.OnTriggerStay(*b); });
      ForListeners(*b, [&](Behaviour& x) { x.OnTriggerStay(*a); });
      break;
    case Kind::TriggerExit:
      ForListeners(*a, [&](Behaviour& x) { x.OnTriggerExit(*b); });
      ForListeners(*b, [&](Behaviour& x) { x.OnTriggerExit(*a); });
      break;
    case Kind::CollisionEnter: {
      // Callbacks never add events, so these stay put during the calls.
      const Collision& forA = collisions_[size_t(e.collision)];
      const Collision& forB = collisions_[size_t(e.collision) + 1];
      ForListeners(*a, [&](Behaviour& x) { x.OnCollisionEnter(forA); });
      ForListeners(*b, [&](Behaviour& x) { x.OnCollisionEnter(forB); });
      break;
    }
    case Kind::JointBreak:
      break;
  }
}

}  // namespace sr
