#pragma once
// Internal to engine/physics: finds which collider pairs touch after each Bullet step, turns
// changes into trigger enter/stay/exit and collision-start events, and runs the callbacks.
// Pairs are keyed by the colliders' ids, so the order of events is fixed for a given world.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

class btPersistentManifold;

namespace sr {

class Collider;
class PhysicsCore;

class ContactTracker {
 public:
  ContactTracker();
  /// Reads Bullet's contact manifolds and queues the events of this step.
  void Collect(PhysicsCore& core);
  /// Runs the queued events and the joint breaks; safe against callbacks that disable,
  /// deactivate or destroy colliders.
  void Dispatch();
  /// The collider leaves the world: its pairs end; trigger partners hear an Exit at the next
  /// dispatch if both still exist then.
  void Forget(Collider& collider);
  /// Queues OnJointBreak(force) for the behaviours on `object`.
  void QueueJointBreak(Object& object, float force);
  /// Drops all state (the world goes away).
  void Clear();

 private:
  struct Pair {
    uint64_t key;
    Collider* a;
    Collider* b;
    const btPersistentManifold* manifold;
    bool trigger;
  };
  enum class Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, JointBreak };
  struct Event {
    Event(Kind k, Collider* x, Collider* y) : kind(k), a(x), b(y) {}
    Kind kind;
    Ref<Collider> a;  // receives first
    Ref<Collider> b;
    int collision = -1;  // index into collisions_ for CollisionEnter (a's view; b's follows)
    ObjectRef object;    // JointBreak
    float force = 0.0f;
  };

  void AddCollision(const Pair& p, PhysicsCore& core);
  void Deliver(const Event& e);

  std::vector<Pair> prev_;
  std::vector<Pair> cur_;
  std::vector<Event> events_;
  std::vector<Collision> collisions_;
  std::vector<Event> departures_;  // exits owed because a collider left the world
};

}  // namespace sr
