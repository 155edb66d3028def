/*
 * Gives nearby physics bodies one radial push when the object starts, by collecting the
 * overlapping colliders and reducing them to distinct bodies.
 */
#include "gameplay/explosion_force.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace sr {

void ExplosionForce::Start() {
  PhysicsWorld* world = GetEngine().Service<PhysicsWorld>();
  if (!world) {
    Log::Error("ExplosionForce \"{}\": the engine has no physics world", GetObject().Path());
    return;
  }
  const Vec3 center = GetTransform().Position();
  std::vector<Collider*> hits;
  world->OverlapSphere(center, radius, hits, kAllLayers, QueryTriggers::Collide);
  // A body with several colliders in reach is pushed once.
  std::vector<Rigidbody*> pushed;
  for (Collider* c : hits) {
    Rigidbody* body = c->AttachedRigidbody();
    // Colliders without an attached body are skipped. A body with three colliders in reach appears
    // three times in hits, and would get three pushes without this search.
    if (!body || std::find(pushed.begin(), pushed.end(), body) != pushed.end()) continue;
    pushed.push_back(body);
    body->AddExplosionForce(power, center, radius, kUpwardsModifier);
  }
}

}  // namespace sr
