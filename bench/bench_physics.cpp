// The driving workload of shared/bench/godot-peer/README.txt, run for 15000 physics steps of
// 0.02 s (300 s simulated) as fast as possible: once through our engine (Engine, PhysicsWorld,
// colliders, bodies, wheel colliders and a driver behaviour per car) and once on bare Bullet
// (btDiscreteDynamicsWorld, btRaycastVehicle, rayTest and a contact-manifold trigger count),
// three rounds each, interleaved; medians are reported. Both use the same Bullet settings.
//
// Workload (metres, kilograms, seconds): 13 ground tiles 400 x 2 x 400 with the top at y = 0;
// 300 static 2 m cubes beside the track; 60 trigger slabs 20 x 4 x 1 across it that see only
// cars; 40 wall boxes 1.6 x 1 x 1 of 25 kg in two walls; 4 cars of 1000 kg (a 10-point hull,
// friction 0.2, linear damping 0.4/s, angular 0.1/s) on four ray-cast wheels (radius 0.35,
// rest length 0.3, 40 000 N/m, damping 2000 / 3000 N s/m, friction slip 2, roll influence
// 0.1), 1800 N of drive on each rear wheel, a sine-and-lane-keeping steering law and four
// probe rays per car per step (forward 20 m, left and right 5 m, down 1 m).
//
// The last line reads "physics step: ours X ms, bare Bullet Y ms, ratio Z, triggers N". The
// run fails (exit 1) unless both count 240 trigger entries.

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/convex_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSteps = 15000;
constexpr float kDt = 0.02f;
constexpr int kRounds = 3;
constexpr float kGravity = 9.8f;
constexpr std::array<float, 4> kLanes = {-6.0f, -2.0f, 2.0f, 6.0f};
constexpr std::array<float, 6> kObstacleX = {-23.0f, -17.0f, -11.0f, 11.0f, 17.0f, 23.0f};
constexpr int kTriggers = 60;
// Each of the 4 cars has to enter each slab exactly once, so a car that stalls, turns over or
// re-enters a slab changes the count.
constexpr int kExpectedTriggers = 4 * kTriggers;
constexpr float kEngineForce = 1800.0f;  // N per rear wheel
constexpr float kWheelRadius = 0.35f;
constexpr float kPi = 3.14159265358979f;

/// The car's hull: a pentagonal prism with a V nose, in body space.
std::vector<sr::Vec3> HullPoints() {
  // The five outline points are repeated at y = -0.1 and y = 0.9. Their order does not matter
  // because both runs build a convex hull from them.
  std::vector<sr::Vec3> p;
  for (float y : {-0.1f, 0.9f}) {
    p.push_back({-0.9f, y, -2.1f});
    p.push_back({-0.9f, y, 1.2f});
    p.push_back({0.9f, y, -2.1f});
    p.push_back({0.9f, y, 1.2f});
    p.push_back({0.0f, y, 2.1f});
  }
  return p;
}

/// The driver law, shared by both runs: steering angle in radians (positive turns towards +x).
float Steer(float t, int car, float yaw, float x) {
  // A weave of 0.05 rad with a 2 s period, a quarter period apart between cars, plus corrections
  // for heading and lane offset. Car 0 at t = 0 with yaw 0 and x = -4 is 2 m to the +x side of its
  // lane, so it gets -0.05 * 2 = -0.1 rad and turns back towards -x.
  float s = 0.05f * std::sin(2.0f * kPi * t / 2.0f + car * kPi * 0.5f) - 0.5f * yaw -
            0.05f * (x - kLanes[size_t(car)]);
  return std::clamp(s, -0.3f, 0.3f);
}

// What one run hands back to main. rayHits counts the probe rays only, not the wheels' suspension
// rays, and cars holds the final positions in lane order, so the two runs can be compared car by
// car.
struct Result {
  double msPerStep = 0.0;
  int triggers = 0;
  long rayHits = 0;
  std::array<sr::Vec3, 4> cars{};
};

// ---------------------------------------------------------------------------------------------
// Our engine.

constexpr int kCarLayer = 8;
constexpr int kTriggerLayer = 9;

// Does for one car what the body of the step loop in RunBare does: cast the four probes, then
// steer the front wheels. Drive torque is not touched here, as BuildOurs sets it once. The world
// and the wheels are borrowed and must outlive the driver.
class Driver : public sr::Behaviour {
 public:
  Driver(int index, sr::PhysicsWorld& world, std::array<sr::WheelCollider*, 4> wheels)
      : index_(index), world_(world), wheels_(wheels) {}

  void FixedUpdate() override {
    // Time comes from counting calls, not from a clock, so the first call sees t = 0 and the
    // steering matches step 0 of RunBare.
    float t = float(frame_++) * kDt;
    sr::Transform& tr = GetTransform();
    sr::Vec3 fwd = tr.Forward(), right = tr.Right(), up = tr.Up();
    sr::Vec3 o = tr.Position() + up * 0.3f;
    // The trigger layer is left out, so slabs never stop or count towards a probe.
    // SelfExcludingRay applies the same choice through its filter mask.
    const sr::LayerMask mask = sr::LayerBit(sr::kDefaultLayer) | sr::LayerBit(kCarLayer);
    // The rays start inside the car's own hull, which a ray from inside never hits.
    hits += world_.Raycast(o, fwd, 20.0f, mask);
    hits += world_.Raycast(o, right, 5.0f, mask);
    hits += world_.Raycast(o, -right, 5.0f, mask);
    hits += world_.Raycast(o, -up, 1.0f, mask);
    float yaw = std::atan2(fwd.x, fwd.z);
    // Steer works in radians while the wheel collider is given degrees. RunBare passes the same
    // value on in radians.
    float steer = Steer(t, index_, yaw, tr.Position().x) * sr::kRadToDeg;
    wheels_[0]->SetSteerAngle(steer);
    wheels_[1]->SetSteerAngle(steer);
  }
  void OnTriggerEnter(sr::Collider&) override { ++triggers; }

  int triggers = 0;
  long hits = 0;

 private:
  int index_;
  sr::PhysicsWorld& world_;
  std::array<sr::WheelCollider*, 4> wheels_;
  int frame_ = 0;
};

void BuildOurs(sr::Scene& scene, sr::PhysicsWorld& world, std::vector<Driver*>& drivers) {
  using namespace sr;
  // Slabs reach down to y = 0, where they touch the ground, and the second wall at z = 600 stands
  // inside one. Ignoring all layers but the cars' leaves only car entries to detect.
  for (int layer = 0; layer < kLayerCount; ++layer)
    if (layer != kCarLayer) world.IgnoreLayerCollision(kTriggerLayer, layer);

  Object& ground = scene.CreateObject("Ground");
  // The tiles are 2 m thick, so a centre at y = -1 puts their top at y = 0. Spaced 400 m apart,
  // they join into one strip from z = -200 to z = 5000.
  ground.GetTransform().SetPosition({0.0f, -1.0f, 0.0f});
  for (int k = 0; k < 13; ++k)
    ground.AddComponent<BoxCollider>(Vec3(400.0f, 2.0f, 400.0f))
        .SetCenter({0.0f, 0.0f, 400.0f * k});
  for (int r = 0; r < 50; ++r) {
    for (float x : kObstacleX) {
      Object& o = scene.CreateObject("Obstacle");
      o.GetTransform().SetPosition({x, 1.0f, 20.0f + 48.0f * r});
      o.AddComponent<BoxCollider>(Vec3(2.0f));
    }
  }
  // Counting from 1 puts the slabs at z = 40 to 2400, clear of the cars' start at z = 0, so no car
  // begins inside one.
  for (int k = 1; k <= kTriggers; ++k) {
    Object& o = scene.CreateObject("Trigger");
    o.SetLayer(kTriggerLayer);
    o.GetTransform().SetPosition({0.0f, 2.0f, 40.0f * k});
    o.AddComponent<BoxCollider>(Vec3(20.0f, 4.0f, 1.0f)).SetTrigger(true);
  }
  // Ten boxes of 1.6 m centred from x = -7.2 to 7.2 span -8 to 8, two rows high. That blocks all
  // four lanes, so the cars have to push through.
  for (float z : {150.0f, 600.0f}) {
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 10; ++i) {
        Object& o = scene.CreateObject("WallBox");
        o.GetTransform().SetPosition({-7.2f + 1.6f * i, 0.5f + 1.0f * j, z});
        o.AddComponent<BoxCollider>(Vec3(1.6f, 1.0f, 1.0f)).SetFriction(1.0f);
        o.AddComponent<Rigidbody>().SetMass(25.0f);
      }
    }
  }
  WheelSettings ws;
  ws.radius = kWheelRadius;
  ws.suspensionDistance = 0.3f;
  // At rest a wheel carries 1000 * 9.8 / 4 = 2450 N, which compresses this spring by about 0.061
  // m. Rest length plus radius less that, 0.3 + 0.35 - 0.061, gives the 0.589 m used for the force
  // point below.
  ws.spring.spring = 40.0f * 1000.0f;
  ws.spring.damper = 2.0f * 1000.0f;
  ws.spring.reboundDamper = 3.0f * 1000.0f;
  ws.spring.targetPosition = 0.0f;
  ws.maxSuspensionForce = 20000.0f;
  // Roll influence 0.1: tyre forces act a tenth of the way from the centre of mass height
  // down to the contact, which sits 0.59 m below it.
  ws.forceAppPointDistance = 0.9f * 0.589f;
  ws.forwardFriction.stiffness = 2.0f;  // friction slip 2
  ws.sidewaysFriction.stiffness = 2.0f;
  // Front wheels come first and rear wheels last. Driver steers indices 0 and 1 and the torque
  // goes to 2 and 3, so the order must stay. RunBare adds its wheels in the same order.
  const Vec3 spots[4] = {
      {0.8f, 0.0f, 1.3f}, {-0.8f, 0.0f, 1.3f}, {0.8f, 0.0f, -1.3f}, {-0.8f, 0.0f, -1.3f}};
  for (int i = 0; i < 4; ++i) {
    Object& car = scene.CreateObject("Car");
    car.SetLayer(kCarLayer);
    car.GetTransform().SetPosition({kLanes[size_t(i)], 0.8f, 0.0f});
    car.AddComponent<ConvexCollider>(HullPoints()).SetFriction(0.2f);
    auto& body = car.AddComponent<Rigidbody>();
    body.SetMass(1000.0f);
    // The hull spans y = -0.1 to 0.9, so its middle lies above the origin. Pinning the centre of
    // mass to the origin matches the Bullet body, whose centre of mass is its own origin.
    body.SetCenterOfMass({0.0f, 0.0f, 0.0f});
    body.SetDrag(0.4f);
    body.SetAngularDrag(0.1f);
    std::array<WheelCollider*, 4> wheels{};
    for (int w = 0; w < 4; ++w) {
      Object& wheel = scene.CreateObject("Wheel", &car);
      wheel.GetTransform().SetLocalPosition(spots[w]);
      wheels[size_t(w)] = &wheel.AddComponent<WheelCollider>(ws);
      // Torque is force times radius: 1800 N * 0.35 m = 630 N m, the equivalent of the plain force
      // RunBare gives to applyEngineForce.
      if (w >= 2) wheels[size_t(w)]->SetMotorTorque(kEngineForce * kWheelRadius);
    }
    // Pushed in lane order, which RunOurs relies on when it stores positions by index.
    drivers.push_back(&car.AddComponent<Driver>(i, world, wheels));
  }
}

// Builds a fresh engine and world on each call, so no state carries over between rounds. Scene
// building ends before the clock starts and is not part of the measured time.
Result RunOurs() {
  sr::Engine engine;
  sr::PhysicsSettings settings;
  settings.gravity = {0.0f, -kGravity, 0.0f};
  sr::PhysicsWorld world(settings);
  world.Install(engine);
  std::vector<Driver*> drivers;
  {
    sr::Scene::BuildScope scope(engine.Scenes().Active());
    BuildOurs(engine.Scenes().Active(), world, drivers);
  }
  auto start = Clock::now();
  for (int i = 0; i < kSteps; ++i) engine.Frame(kDt);
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  Result r;
  r.msPerStep = ms / kSteps;
  for (size_t i = 0; i < drivers.size(); ++i) {
    r.triggers += drivers[i]->triggers;
    r.rayHits += drivers[i]->hits;
    r.cars[i] = drivers[i]->GetTransform().Position();
  }
  // The time above is divided by kSteps, so it is a true per-step figure only if each frame ran
  // exactly one physics step.
  if (world.StepCount() != kSteps)
    std::fprintf(stderr, "ours ran %lld steps\n", (long long)world.StepCount());
  return r;
}

// ---------------------------------------------------------------------------------------------
// Bare Bullet.

enum : int { kStaticGroup = 2, kBoxGroup = 1, kCarGroup = 8, kTriggerGroup = 16 };

// Closest-hit ray that skips one body, used for both the probes and the wheels. Group -1 has all
// bits set, so it passes the mask of any object that accepts something, and the mask set here
// alone decides what can be hit.
struct SelfExcludingRay : btCollisionWorld::ClosestRayResultCallback {
  SelfExcludingRay(const btVector3& from, const btVector3& to, const btCollisionObject* self)
      : ClosestRayResultCallback(from, to), self(self) {
    m_collisionFilterGroup = -1;
    m_collisionFilterMask = kStaticGroup | kBoxGroup | kCarGroup;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Rejecting the body at this stage drops it before its shape is tested, so it can never become
    // the closest hit.
    return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
  }
  const btCollisionObject* self;
};

// Suspension rays for one vehicle. The car's own chassis is excluded so that a wheel cannot find
// its ground on the car it belongs to.
struct WheelRays : btVehicleRaycaster {
  btDynamicsWorld* world = nullptr;
  const btCollisionObject* self = nullptr;
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    SelfExcludingRay cb(from, to, self);
    world->rayTest(from, to, cb);
    // btRaycastVehicle reads a null return as a wheel in the air and anything else as contact.
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    // The vehicle turns this fraction back into a suspension length. The ray is 0.3 + 0.35 = 0.65
    // m long, so a hit at 0.589 m is a fraction of about 0.906 and leaves 0.239 m of suspension
    // after the radius is taken off.
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }
};

Result RunBare() {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -kGravity, 0));
  world.setForceUpdateAllAabbs(false);  // as in our world: statics never move here

  std::vector<std::unique_ptr<btCollisionObject>> statics;
  // btBoxShape takes half extents, so each number is half the full size given to BoxCollider in
  // BuildOurs. The shapes are shared by all objects that use them.
  btBoxShape tile(btVector3(200, 1, 200)), cube(btVector3(1, 1, 1)), slab(btVector3(10, 2, 0.5f)),
      brick(btVector3(0.8f, 0.5f, 0.5f));
  // The user index is how the contact loop tells objects apart: -1 for scenery, 1000 and up for
  // slabs. Cars use 0 to 3, and wall boxes keep Bullet's default of -1.
  auto addStatic = [&](btCollisionShape* shape, btVector3 at, int group, int mask, int flags,
                       int index) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    o->setCollisionFlags(o->getCollisionFlags() | flags);
    o->setFriction(1.0f);
    o->setUserIndex(index);
    o->setActivationState(ISLAND_SLEEPING);  // as Bullet does for static rigid bodies
    world.addCollisionObject(o.get(), group, mask);
    statics.push_back(std::move(o));
  };
  const int staticFlag = btCollisionObject::CF_STATIC_OBJECT;
  for (int k = 0; k < 13; ++k)
    addStatic(&tile, btVector3(0, -1, 400.0f * k), kStaticGroup, kBoxGroup | kCarGroup, staticFlag,
              -1);
  for (int r = 0; r < 50; ++r)
    for (float x : kObstacleX)
      addStatic(&cube, btVector3(x, 1, 20 + 48.0f * r), kStaticGroup, kBoxGroup | kCarGroup,
                staticFlag, -1);
  // CF_NO_CONTACT_RESPONSE still yields contact manifolds but no forces, so cars drive through and
  // can be counted. Both filters must agree for a pair to exist, which is why the cars' mask
  // includes kTriggerGroup.
  for (int k = 0; k < kTriggers; ++k)
    addStatic(&slab, btVector3(0, 2, 40.0f * (k + 1)), kTriggerGroup, kCarGroup,
              staticFlag | btCollisionObject::CF_NO_CONTACT_RESPONSE, 1000 + k);

  std::vector<std::unique_ptr<btRigidBody>> bodies;
  btVector3 brickInertia;
  brick.calculateLocalInertia(25, brickInertia);
  for (float z : {150.0f, 600.0f}) {
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 10; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(25, nullptr, &brick, brickInertia);
        info.m_startWorldTransform.setOrigin(btVector3(-7.2f + 1.6f * i, 0.5f + 1.0f * j, z));
        info.m_friction = 1.0f;
        auto b = std::make_unique<btRigidBody>(info);
        world.addRigidBody(b.get(), kBoxGroup, kStaticGroup | kBoxGroup | kCarGroup);
        bodies.push_back(std::move(b));
      }
    }
  }

  btConvexHullShape hull;
  for (sr::Vec3 p : HullPoints()) hull.addPoint(btVector3(p.x, p.y, p.z), false);
  // The points were added without updating the bounds, so this call is needed before the hull is
  // used for inertia or collision.
  hull.recalcLocalAabb();
  btVector3 carInertia;
  hull.calculateLocalInertia(1000, carInertia);
  btRaycastVehicle::btVehicleTuning tuning;
  // Bullet multiplies these three by the chassis mass: 40 * 1000 kg is the 40 000 N/m of
  // BuildOurs, and 2 and 3 become 2000 and 3000 N s/m.
  tuning.m_suspensionStiffness = 40;
  tuning.m_suspensionCompression = 2;
  tuning.m_suspensionDamping = 3;
  tuning.m_maxSuspensionTravelCm = 25;
  tuning.m_frictionSlip = 2;
  tuning.m_maxSuspensionForce = 20000;
  std::vector<std::unique_ptr<btRaycastVehicle>> cars;
  std::vector<std::unique_ptr<WheelRays>> rays;
  for (int i = 0; i < 4; ++i) {
    btRigidBody::btRigidBodyConstructionInfo info(1000, nullptr, &hull, carInertia);
    info.m_startWorldTransform.setOrigin(btVector3(kLanes[size_t(i)], 0.8f, 0));
    info.m_friction = 0.2f;
    // Bullet scales velocity by (1 - damping)^dt, so this value gives exp(-0.4 * dt), a continuous
    // drag of 0.4/s. Over one 0.02 s step the factor is about 0.992.
    info.m_linearDamping = 1.0f - std::exp(-0.4f);
    info.m_angularDamping = 1.0f - std::exp(-0.1f);
    auto b = std::make_unique<btRigidBody>(info);
    b->setActivationState(DISABLE_DEACTIVATION);
    b->setUserIndex(i);
    world.addRigidBody(b.get(), kCarGroup, kStaticGroup | kBoxGroup | kCarGroup | kTriggerGroup);
    auto caster = std::make_unique<WheelRays>();
    caster->world = &world;
    caster->self = b.get();
    auto v = std::make_unique<btRaycastVehicle>(tuning, b.get(), caster.get());
    // Right is x, up is y and forward is z, the same axes the step loop reads from the basis
    // columns.
    v->setCoordinateSystem(0, 1, 2);
    for (int w = 0; w < 4; ++w) {
      btVector3 at(w % 2 ? -0.8f : 0.8f, 0, w < 2 ? 1.3f : -1.3f);
      btWheelInfo& wheel = v->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f,
                                       kWheelRadius, tuning, w < 2);
      wheel.m_rollInfluence = 0.1f;
    }
    world.addAction(v.get());
    // The vehicle and its caster keep raw pointers to this body. Moving the unique_ptr leaves the
    // body at the same address, so they stay valid.
    bodies.push_back(std::move(b));
    cars.push_back(std::move(v));
    rays.push_back(std::move(caster));
  }

  Result r;
  // inside remembers the previous step's overlaps, while now is refilled on each step before it is
  // read.
  bool inside[kTriggers][4] = {}, now[kTriggers][4];
  auto start = Clock::now();
  for (int step = 0; step < kSteps; ++step) {
    float t = float(step) * kDt;
    for (int i = 0; i < 4; ++i) {
      btRaycastVehicle& v = *cars[size_t(i)];
      btRigidBody* body = v.getRigidBody();
      const btTransform& xf = body->getWorldTransform();
      const btMatrix3x3& basis = xf.getBasis();
      btVector3 right = basis.getColumn(0), up = basis.getColumn(1), fwd = basis.getColumn(2);
      btVector3 o = xf.getOrigin() + up * 0.3f;
      // Each direction carries its ray length: 20 m ahead, 5 m to either side and 1 m down. With 4
      // cars and 15000 steps that makes 240 000 probes in a run, the upper limit of rayHits.
      for (const btVector3& d : {fwd * 20.0f, right * 5.0f, -right * 5.0f, -up}) {
        SelfExcludingRay cb(o, o + d, body);
        world.rayTest(o, o + d, cb);
        r.rayHits += cb.hasHit();
      }
      float steer = Steer(t, i, std::atan2(fwd.x(), fwd.z()), xf.getOrigin().x());
      v.setSteeringValue(steer, 0);
      v.setSteeringValue(steer, 1);
      v.applyEngineForce(kEngineForce, 2);
      v.applyEngineForce(kEngineForce, 3);
    }
    // Zero substeps makes Bullet advance by exactly the time passed in, once per call. Its time
    // accumulator is bypassed, so rounding cannot skip or double a step.
    world.stepSimulation(kDt, 0, kDt);
    std::fill(&now[0][0], &now[0][0] + kTriggers * 4, false);
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      const btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
      int a = pm->getBody0()->getUserIndex(), b = pm->getBody1()->getUserIndex();
      // The bodies of a manifold come in either order. With a = 1005 and b = 2 the swap leaves the
      // car in a and the slab in b, which marks now[5][2]. Pairs without both a slab and a car are
      // skipped.
      if (a >= 1000) std::swap(a, b);
      if (b < 1000 || a < 0 || a >= 4) continue;
      for (int p = 0; p < pm->getNumContacts(); ++p) {
        // A manifold can exist while the shapes are merely close, so only a point with negative
        // distance, a real overlap, counts as being inside.
        if (pm->getContactPoint(p).getDistance() < 0) {
          now[b - 1000][a] = true;
          break;
        }
      }
    }
    for (int k = 0; k < kTriggers; ++k) {
      for (int i = 0; i < 4; ++i) {
        // Counts only the change from outside to inside, so a car that stays in a slab for several
        // steps adds one. This is the counterpart of OnTriggerEnter in Driver.
        r.triggers += now[k][i] && !inside[k][i];
        inside[k][i] = now[k][i];
      }
    }
  }
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  r.msPerStep = ms / kSteps;
  for (int i = 0; i < 4; ++i) {
    const btVector3& p = cars[size_t(i)]->getRigidBody()->getWorldTransform().getOrigin();
    r.cars[size_t(i)] = {p.x(), p.y(), p.z()};
  }
  // The vehicles, bodies, statics and shapes were declared after the world and are destroyed
  // before it. Detaching them first keeps the world's destructor from visiting freed objects.
  for (auto& v : cars) world.removeAction(v.get());
  for (auto& b : bodies) world.removeRigidBody(b.get());
  for (auto& o : statics) world.removeCollisionObject(o.get());
  return r;
}

// Takes a copy, so the caller's order is kept. Needs at least one value; with three rounds it
// returns element 1, the middle one.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Print(const char* name, const Result& r) {
  std::printf("%-4s %.4f ms/step, triggers %d, ray hits %ld, cars at", name, r.msPerStep,
              r.triggers, r.rayHits);
  for (const sr::Vec3& p : r.cars) std::printf(" (%.2f, %.2f, %.1f)", p.x, p.y, p.z);
  std::printf("\n");
}

}  // namespace

int main() {
  sr::Log::SetEcho(false);
  std::vector<double> ours, bare;
  Result lastOurs, lastBare;
  // Alternating the two runs spreads slow changes in machine speed, such as from heat, over both
  // instead of loading them onto one.
  for (int round = 0; round < kRounds; ++round) {
    lastOurs = RunOurs();
    Print("ours", lastOurs);
    ours.push_back(lastOurs.msPerStep);
    lastBare = RunBare();
    Print("bare", lastBare);
    bare.push_back(lastBare.msPerStep);
  }
  double o = Median(ours), b = Median(bare);
  // The counts checked and printed are those of the last round, while the times are medians over
  // all rounds.
  bool ok = lastOurs.triggers == kExpectedTriggers && lastBare.triggers == kExpectedTriggers;
  if (!ok)
    std::printf("FAILED: expected %d trigger entries (ours %d, bare %d)\n", kExpectedTriggers,
                lastOurs.triggers, lastBare.triggers);
  std::printf("physics step: ours %.4f ms, bare Bullet %.4f ms, ratio %.2f, triggers %d\n", o, b,
              o / b, lastOurs.triggers);
  return ok ? 0 : 1;
}
