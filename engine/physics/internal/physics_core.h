#pragma once
// Internal to engine/physics: the Bullet world, the state behind each physics component and
// the step. Only engine/physics includes this (and Bullet).
//
// Contents: proxy tags stored on Bullet objects; ColliderState, BodyState, JointState; the
// broadphase pair filter; PhysicsCore (registration, structure flush, transform sync, step,
// write-back, queries).

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/internal/contact_tracker.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/triangle_mesh.h"

class btGeneric6DofSpring2Constraint;

namespace sr {

class Collider;
class Rigidbody;
class WheelCollider;
class ConfigurableJoint;
class Engine;
class Transform;
class Object;

/// What a Bullet collision object stands for; kept in its user index with the layer.
enum class ProxyKind { Static = 0, Trigger = 1, Body = 2 };
/// How a proxy moves, for pair filtering.
enum class Motion { Static = 0, Kinematic = 1, Dynamic = 2 };

inline int PackProxy(ProxyKind kind, Motion motion, int layer) {
  return int(kind) | (int(motion) << 4) | ((layer & 31) << 8);
}
inline ProxyKind ProxyKindOf(const btCollisionObject* o) {
  return ProxyKind(o->getUserIndex() & 15);
}
inline Motion MotionOf(const btCollisionObject* o) {
  return Motion((o->getUserIndex() >> 4) & 15);
}
inline int LayerOf(const btCollisionObject* o) {
  return (o->getUserIndex() >> 8) & 31;
}

/// Position and rotation without scale.
struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct ColliderState {
  PhysicsCore* core = nullptr;  // set while registered with a world
  Rigidbody* body = nullptr;    // the body it moves with, or null (static)
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshData;
  TriangleMeshPtr meshKeep;                   // keeps the triangles the mesh shape points into
  std::vector<btVector4> planes;              // convex hull faces (normal, -offset) for ray casts
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers only
  Mat4 synced{0.0f};      // static/trigger: world matrix its Bullet pose was made from
  btTransform local;      // of a body: pose in the body object's frame, centre included
  Vec3 shapeScale{1.0f};  // world scale the shape was built at
  uint32_t id = 0;
  int childIndex = -1;  // solid of a body: index in the body's compound, -1 when direct
  bool trigger = false;
  float friction = 0.6f;
  float bounciness = 0.0f;
  Vec3 center{0.0f};
  bool geometryDirty = true;
  bool queued = false;    // in PhysicsCore::pending
  bool inBullet = false;  // `object` is in the Bullet world
  bool warnedNoWorld = false;
  bool warnedShape = false;
};

struct BodyState {
  PhysicsCore* core = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> empty;  // shape of a body with no solid colliders
  std::vector<Collider*> solids;
  std::vector<Collider*> triggers;
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  float sleepLinear = 0.8f;
  float sleepAngular = 1.0f;
  bool kinematic = false;
  bool useGravity = true;
  bool continuous = false;
  bool interpolate = false;
  Vec3 com{0.0f};  // centre of mass in the object's unscaled local frame
  bool comSet = false;
  bool shapeDirty = true;
  bool queued = false;
  bool inBullet = false;
  bool warnedNoWorld = false;
  Mat4 synced{0.0f};        // object world matrix after our last sync or write
  bool moveTarget = false;  // kinematic MovePosition/MoveRotation pending
  Pose target;
  Pose prev;                     // object pose before the last step (interpolation)
  Pose cur;                      // object pose after it
  btVector3 preLinear{0, 0, 0};  // velocities before the last step (impact speeds)
  btVector3 preAngular{0, 0, 0};
  int depth = 0;
  bool awake = false;  // active in Bullet when the step began
  bool moved = false;  // kinematic: moved during this step
};

struct JointState {
  PhysicsCore* core = nullptr;  // set while registered with a world
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  btJointFeedback feedback;
  Rigidbody* a = nullptr;  // the joint's own body
  Rigidbody* b = nullptr;  // the connected body, or null (the world)
  bool queued = false;
  bool broken = false;
  btTransform frameInB;  // the joint frame in B's object frame (or world), set once
  bool frameSet = false;
};

/// A wheel's contact during one step, shared by its tyre iterations.
struct WheelState {
  bool active = false;
  btRigidBody* body = nullptr;
  btRigidBody* ground = nullptr;  // a dynamic body under the wheel, pushed back
  btVector3 point{0, 0, 0};       // contact point
  btVector3 at{0, 0, 0};          // where tyre forces act
  btVector3 fwd{0, 0, 1};
  btVector3 side{1, 0, 0};
  btVector3 dv{0, 0, 0};  // velocity the step's forces will add
  btVector3 dw{0, 0, 0};  // angular velocity they will add
  float ref = 1.0f;       // slip reference speed, m/s
  float load = 0.0f;      // suspension impulse of the step, N s
  float inertia = 1.0f;   // spin inertia, kg m²
  float held = 0.0f;      // brake impulse left with the wheel stopped, N m s
  float kLong = 0.0f;     // lengthwise slip removed per N s
  float kLat = 0.0f;      // sideways slip removed per N s
  float spin = 0.0f;      // rad/s during the iterations
  float pLong = 0.0f;     // total tyre impulses so far, N s (along fwd, against side)
  float pLat = 0.0f;
  float slipLong = 0.0f;  // residual slips of the last iteration
  float slipLat = 0.0f;
};

/// Broadphase pair filter: the layer matrix, static pairs and colliders of one body.
struct PairFilter : btOverlapFilterCallback {
  const PhysicsCore* core = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

class PhysicsCore {
 public:
  explicit PhysicsCore(const PhysicsSettings& settings);
  ~PhysicsCore();
  PhysicsCore(const PhysicsCore&) = delete;
  PhysicsCore& operator=(const PhysicsCore&) = delete;

  // Registration (component lifecycle).
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  void BodyChanged(Rigidbody& b);
  /// The body's interpolation flag changed.
  void SmoothingChanged(Rigidbody& b);
  void AddWheel(WheelCollider& w);
  void RemoveWheel(WheelCollider& w);
  void AddJoint(ConfigurableJoint& j);
  void RemoveJoint(ConfigurableJoint& j);
  void JointChanged(ConfigurableJoint& j);
  /// Takes everything out of Bullet and clears the components' links (world goes away).
  void DetachAll();

  /// Applies structure changes now (before each step and each query).
  void Flush();
  /// One physics step of `dt` seconds; `alpha` is the frame's leftover step fraction.
  void Step(float dt, float alpha);
  /// Writes interpolated poses of smoothed bodies for step fraction `alpha`.
  void WriteSmoothPoses(float alpha);

  // Queries.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit, LayerMask mask,
               QueryTriggers triggers, const Rigidbody* ignore);
  int OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask,
                    QueryTriggers triggers);

  /// The collider a contact or ray refers to on `object` (child index for compounds).
  static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
  /// The body a Bullet object belongs to, or null.
  static Rigidbody* BodyOf(const btCollisionObject* object);

  btDiscreteDynamicsWorld& World() { return world_; }
  btCollisionDispatcher& Dispatcher() { return dispatcher_; }
  ContactTracker& Contacts() { return contacts_; }
  LayerMask MaskOf(int layer) const { return masks_[layer & 31]; }
  void SetLayerCollision(int a, int b, bool collide);
  int64_t Steps() const { return steps_; }
  int BodyCount() const { return int(bodies_.size()); }
  int ColliderCount() const { return int(colliders_.size()); }
  float StepSeconds() const { return lastDt_; }

  Engine* engine = nullptr;

 private:
  Rigidbody* NearestBody(const Collider& c) const;
  // Structure flush (structure_flush.cpp).
  void FlushCollider(Collider& c);
  void AttachToBody(Collider& c, Rigidbody& b);
  void MakeStaticObject(Collider& c);
  void DropBulletObject(Collider& c);
  void CreateJoint(ConfigurableJoint& j);
  void DestroyJoint(ConfigurableJoint& j);
  void SortBodies();
  // Body rebuild (body_rebuild.cpp).
  void RebuildBody(Rigidbody& b);
  void ReseatBody(Rigidbody& b);
  void AddBodyToBullet(Rigidbody& b);
  void RemoveBodyFromBullet(Rigidbody& b);
  // Transform sync (transform_sync.cpp).
  void SyncFromTransforms();
  void SyncStatic(Collider& c);
  void SyncBody(Rigidbody& b);
  void TeleportToTransform(Rigidbody& b);
  /// True when a solid collider below the body moved on it (the body needs a new shape).
  bool SolidsMovedOnBody(const Rigidbody& b) const;
  /// Takes up the triggers below the body that moved on it; true when one did.
  bool FollowTriggersOnBody(Rigidbody& b);
  void SyncFollowers(Rigidbody& b);
  void WakeAround(const btCollisionObject& object);
  // After the Bullet step (physics_step.cpp).
  void WriteBack(float alpha);
  void CheckJoints();

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  PairFilter filter_;
  std::array<LayerMask, kLayerCount> masks_;
  std::vector<Collider*> colliders_;  // every registered collider
  std::vector<Collider*> owned_;      // colliders with their own Bullet object
  std::vector<Rigidbody*> bodies_;
  std::vector<Rigidbody*> smoothed_;  // bodies with interpolation on
  std::vector<WheelCollider*> wheels_;
  std::vector<ConfigurableJoint*> joints_;
  std::vector<Collider*> pending_;
  std::vector<Rigidbody*> pendingBodies_;
  std::vector<ConfigurableJoint*> pendingJoints_;
  ContactTracker contacts_;
  int64_t steps_ = 0;
  uint32_t nextId_ = 1;
  float lastDt_ = 0.02f;
  bool bodiesUnsorted_ = false;
  bool flushing_ = false;
};

/// Pose of `node` in the frame of its ancestor `root` (unscaled), and the world scale of
/// `node`; `root` itself gives the identity.
Pose RelativePose(const Transform& node, const Object& root, Vec3* nodeScale = nullptr);
/// World pose of a transform without scale.
Pose WorldPose(const Transform& t);

}  // namespace sr
