#pragma once
// Base of the shapes that take part in physics. A collider under a Rigidbody (on its object or
// a descendant, the nearest body up the tree) moves with that body and adds to its mass
// shape; any other collider is static. A trigger collider reports overlaps (OnTriggerEnter,
// Stay, Exit) and never pushes. Colliders join the engine's PhysicsWorld while they are live
// and leave it when disabled, deactivated or destroyed.
//
// Sizes are in the object's local units and follow its world scale. The layer used for
// collision filtering is the object's layer when the collider enters the world (the body's
// object layer for colliders of a body).

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/triangle_mesh.h"

namespace sr {

class Rigidbody;
class PhysicsCore;
struct ColliderState;

/// The shape a collider stands for, in its object's local space (before scale).
struct ColliderGeometry {
  enum class Kind { Box, Sphere, Capsule, Convex, Mesh };
  Kind kind = Kind::Box;
  /// Box: full edge lengths, metres.
  Vec3 size{1.0f};
  /// Sphere and capsule radius, metres.
  float radius = 0.5f;
  /// Capsule: total length along its axis including both caps, metres.
  float height = 2.0f;
  /// Capsule axis: 0 x, 1 y, 2 z.
  int axis = 1;
  /// Convex: the hull's points (null for other kinds).
  const std::vector<Vec3>* points = nullptr;
  /// Mesh: the triangles (null for other kinds).
  TriangleMeshPtr mesh;
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool IsTrigger() const;
  /// A trigger reports overlaps and has no contact response.
  void SetTrigger(bool trigger);
  /// Friction coefficient, 0 and up (default 0.6); Bullet multiplies the two colliders'.
  /// Colliders of one body share the first solid collider's friction and bounciness.
  float Friction() const;
  void SetFriction(float friction);
  /// Restitution 0..1 (default 0).
  float Bounciness() const;
  void SetBounciness(float bounciness);
  /// Offset of the shape's centre in the object's local space.
  Vec3 Center() const;
  void SetCenter(Vec3 center);

  /// The body this collider moves with, or null when it is static (or not in the world).
  Rigidbody* AttachedRigidbody() const;
  /// In the physics world (live and the engine has a PhysicsWorld).
  bool InWorld() const;

  /// The shape in its object's local space.
  virtual ColliderGeometry Geometry() const = 0;

  /// Joins the engine's PhysicsWorld (an error line, once, when it has none).
  void OnEnable() override;
  /// Leaves the world.
  void OnDisable() override;

  /// Internal to engine/physics.
  ColliderState& State() const { return *state_; }

 protected:
  Collider();
  /// Subclasses call this after their shape changed; the world rebuilds it before the next
  /// step or query.
  void GeometryChanged();

 private:
  std::unique_ptr<ColliderState> state_;
};

}  // namespace sr
