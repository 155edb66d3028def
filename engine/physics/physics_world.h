#pragma once
// The physics world: a bridge to Bullet. It is a subsystem (the engine loop steps it at the
// fixed 50 Hz physics rate, after the FixedUpdate callbacks) and a service (components find it
// with GetEngine().Service<PhysicsWorld>()).
//
// Each physics step: structure changes are applied (colliders and bodies that joined, shapes
// that changed), transforms moved by hand are pushed to Bullet, wheel colliders apply their
// suspension and tyre forces, Bullet steps once by the fixed step, poses are written back to
// the transforms, joints that took too much force break, and then the trigger, collision and
// joint-break callbacks run (each pair once, in a fixed order).
//
// Trigger events go to the behaviours on the collider's object and, when it belongs to a body
// on another object, on the body's object. Enter comes on the first step of overlap, Stay on
// each later step, Exit on the first step apart. A collider that leaves the world (disabled or
// deactivated) while inside a trigger gives the other side an Exit at the next step, if it
// still exists then; one that is destroyed gives none.

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/raycast_hit.h"

namespace sr {

class Engine;
class Collider;
class PhysicsCore;

struct PhysicsSettings {
  /// World gravity, m/s².
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  /// Bullet solver iterations per step.
  int solverIterations = 10;
};

class PhysicsWorld final : public Subsystem {
 public:
  /// A world on its own; Install() puts it into an engine.
  explicit PhysicsWorld(const PhysicsSettings& settings = {});
  /// Takes every body and collider out of Bullet and uninstalls itself. Destroy it before
  /// its engine (or uninstall it first).
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Adds this as a subsystem of `engine` and as its PhysicsWorld service. Components that
  /// became live before that join at their next enable.
  void Install(Engine& engine);
  /// Undoes Install(); every body and collider leaves the world.
  void Uninstall();
  /// The engine it is installed in, or null.
  Engine* InstalledEngine() const;

  /// World gravity, m/s².
  Vec3 Gravity() const;
  void SetGravity(Vec3 gravity);

  /// Whether colliders on layers `a` and `b` (0..31) touch (default: all pairs do). Pairs
  /// already touching are re-examined when either collider next enters the world.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  /// Layers that `layer` collides with.
  LayerMask CollisionMask(int layer) const;

  /// Casts a ray from `origin` along `direction` (need not be unit length) up to
  /// `maxDistance` metres; true and the nearest hit on a layer in `mask`. A ray that starts
  /// inside a shape does not hit that shape.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
               LayerMask mask = kDefaultRaycastLayers,
               QueryTriggers triggers = QueryTriggers::Ignore);
  /// True when the ray hits anything (no hit details).
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance,
               LayerMask mask = kDefaultRaycastLayers,
               QueryTriggers triggers = QueryTriggers::Ignore);
  /// Appends to `out` every collider on a layer in `mask` that overlaps the sphere; returns
  /// how many it appended.
  int OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                    LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);

  /// Physics steps run since the world was made.
  int64_t StepCount() const;
  /// Bodies and colliders in Bullet now (for tests and diagnostics).
  int BodyCount() const;
  int ColliderCount() const;

  /// Frame loop: moves smoothed bodies on in frames that run no physics step.
  void BeginFrame(Engine& engine) override;
  /// Frame loop: one physics step (see the top of this file).
  void FixedStep(Engine& engine, float dt) override;

  /// Internal to engine/physics.
  PhysicsCore& Core() { return *core_; }

 private:
  std::unique_ptr<PhysicsCore> core_;
  Engine* engine_ = nullptr;
};

}  // namespace sr
