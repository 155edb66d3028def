/*
 * Connects the engine loop and its callers to PhysicsCore, which holds the Bullet world and does
 * the work. Install registers the world as both a subsystem and a service, and Uninstall undoes
 * this after detaching the components. The engine then drives it through BeginFrame, which smooths
 * poses, and FixedStep, which runs the simulation.
 */
#include "engine/physics/physics_world.h"

#include "engine/core/engine.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_core.h"

namespace sr {

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : core_(std::make_unique<PhysicsCore>(settings)) {}

// Runs while core_ still exists; Uninstall detaches components even if the world was never
// installed.
PhysicsWorld::~PhysicsWorld() {
  Uninstall();
}

void PhysicsWorld::Install(Engine& engine) {
  // Installing into the same engine again does nothing, so components stay attached; a different
  // engine means a full Uninstall first.
  if (engine_ == &engine) return;
  Uninstall();
  engine.AddSubsystem(*this);
  engine.Provide<PhysicsWorld>(this);
  engine_ = &engine;
  core_->engine = &engine;
}

void PhysicsWorld::Uninstall() {
  // Components found this world through the engine; cut them loose so none keeps a pointer.
  core_->DetachAll();
  if (!engine_) return;
  engine_->RemoveSubsystem(*this);
  // Another world may have taken over the service since, and it must stay in place.
  if (engine_->Service<PhysicsWorld>() == this) engine_->Provide<PhysicsWorld>(nullptr);
  engine_ = nullptr;
  core_->engine = nullptr;
}

Engine* PhysicsWorld::InstalledEngine() const {
  return engine_;
}

Vec3 PhysicsWorld::Gravity() const {
  return ToVec3(core_->World().getGravity());
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
  core_->World().setGravity(ToBt(gravity));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  // The core stores which layers collide, so the flag is inverted here and GetIgnoreLayerCollision
  // tests for a cleared bit.
  core_->SetLayerCollision(a, b, !ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  return (core_->MaskOf(a) & LayerBit(b)) == 0;
}

LayerMask PhysicsWorld::CollisionMask(int layer) const {
  return core_->MaskOf(layer);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           LayerMask mask, QueryTriggers triggers) {
  return core_->Raycast(origin, direction, maxDistance, &hit, mask, triggers, nullptr);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
  return core_->Raycast(origin, direction, maxDistance, nullptr, mask, triggers, nullptr);
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                                LayerMask mask, QueryTriggers triggers) {
  return core_->OverlapSphere(center, radius, out, mask, triggers);
}

int64_t PhysicsWorld::StepCount() const {
  return core_->Steps();
}
int PhysicsWorld::BodyCount() const {
  return core_->BodyCount();
}
int PhysicsWorld::ColliderCount() const {
  return core_->ColliderCount();
}

void PhysicsWorld::BeginFrame(Engine& engine) {
  // Smoothed bodies show their pose between steps. When this frame runs no step, move them
  // on here, before the frame callbacks read them; a step writes them itself.
  const float step = engine.GetTime().FixedDeltaTime();
  // With a step of 0.02, alpha 0.5 and a frame of 0.005, ahead is 0.015 and 0.75 is passed on. At
  // alpha 0.9 it is 0.023, past a full step, so nothing is written here.
  double ahead = double(engine.StepAlpha()) * step + engine.GetTime().DeltaTime();
  if (ahead + 1e-7 < step) core_->WriteSmoothPoses(float(ahead / step));
}

void PhysicsWorld::FixedStep(Engine& engine, float dt) {
  core_->Step(dt, engine.StepAlpha());
}

}  // namespace sr
