/*
 * Checks how rigidbodies move and how the physics world keeps up with changes to a scene. The
 * first part covers forces, drag, kinematic bodies, teleports, explosions, compound bodies and
 * interpolation, with expected values computed from a step of 0.02 s. The determinism tests then
 * hash the poses of a whole pile of boxes and demand identical bits, both between two new worlds
 * and in a world that has played other scenes. The last tests change the structure itself: a body
 * added late, a collider resized, a scene unloaded.
 */
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/capsule_collider.h"
#include "tests/engine/physics/physics_test_util.h"

namespace sr::test {
namespace {

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expected;  // m/s after one step for a 2 kg body pushed with 10
  };
  // The mass of 2 separates the modes: Force gives 0.1, Acceleration 0.2, Impulse 5 and
  // VelocityChange 10. The first two also scale with the step of 0.02 s, the others do not.
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * 0.02f},
      {ForceMode::Acceleration, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    Object& o = DynamicBox("Box", {0.0f, 50.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 2.0f);
    auto* rb = o.GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Step();
    rb->AddForce({10.0f, 0.0f, 0.0f}, c.mode);
    Step();
    EXPECT_NEAR(rb->Velocity().x, c.expected, 1e-3f) << int(c.mode);
    o.Destroy();
    Step();
  }
}

TEST_F(RigidbodyTest, DragDecaysSpeedExponentially) {
  Object& o = DynamicBox("Box", {0.0f, 50.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  auto* rb = o.GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetDrag(0.5f);
  Step();
  rb->SetVelocity({10.0f, 0.0f, 0.0f});
  Step(50);  // one second
  // 10 * exp(-0.5) is about 6.07.
  EXPECT_NEAR(rb->Velocity().x, 10.0f * std::exp(-0.5f), 0.05f);
}

TEST_F(RigidbodyTest, KinematicSwitchedOnMidFlightHoldsThenFallsFromRest) {
  Object& ball = Ball("Ball", {0.0f, 100.0f, 0.0f});
  auto* rb = ball.GetComponent<Rigidbody>();
  // Half a second of fall gives about -4.9 m/s, so there is real speed for the switch to cancel.
  Step(25);
  ASSERT_LT(rb->Velocity().y, -4.0f);
  rb->SetKinematic(true);
  float held = ball.GetTransform().Position().y;
  Step(25);
  // Compared as equal floats, not within a tolerance: a kinematic body must not creep at all.
  EXPECT_FLOAT_EQ(ball.GetTransform().Position().y, held);
  EXPECT_EQ(rb->Velocity(), Vec3(0.0f));
  // On 1 kg this would be worth 1000 m/s, so an impulse saved up until the switch back would be
  // obvious below.
  rb->AddForce({0.0f, 1000.0f, 0.0f}, ForceMode::Impulse);  // ignored while kinematic
  rb->SetKinematic(false);
  Step(25);
  // Half a second of free fall from rest.
  EXPECT_NEAR(rb->Velocity().y, -9.81f * 0.5f, 0.1f);
  // The formula gives a drop of 1.23 m. Summing it in 25 steps gives slightly more, about 1.28,
  // hence the tolerance.
  EXPECT_NEAR(ball.GetTransform().Position().y, held - 0.5f * 9.81f * 0.25f, 0.1f);
}

TEST_F(RigidbodyTest, KinematicBodyPushesWhenMovedAndTeleportsWhenItsTransformIsSet) {
  Ground();
  Object& box = DynamicBox("Box", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
  Object& pusher = DynamicBox("Pusher", {-2.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
  auto* kin = pusher.GetComponent<Rigidbody>();
  kin->SetKinematic(true);
  Step(5);
  for (int i = 0; i < 25; ++i) {
    // Each target builds on the position reached so far, so every move needs its own step. 25
    // moves of 0.1 take the pusher from -2 to 0.5.
    kin->MovePosition(kin->Position() + Vec3(0.1f, 0.0f, 0.0f));  // 5 m/s
    Step();
  }
  // The pusher's front face ends at 1.0, beyond where the box's centre began, so the box cannot
  // have stayed put.
  EXPECT_GT(box.GetTransform().Position().x, 0.5f) << "the moving kinematic body pushed it";
  EXPECT_NEAR(pusher.GetTransform().Position().x, 0.5f, 1e-4f);
  // Setting the transform jumps: nothing in between is swept.
  pusher.GetTransform().SetPosition({-20.0f, 0.5f, 0.0f});
  Step();
  EXPECT_NEAR(kin->Position().x, -20.0f, 1e-4f);
}

TEST_F(RigidbodyTest, TeleportByTransformKeepsVelocity) {
  Object& ball = Ball("Ball", {0.0f, 100.0f, 0.0f});
  auto* rb = ball.GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({3.0f, 0.0f, 0.0f});
  Step(10);
  ball.GetTransform().SetPosition({50.0f, 100.0f, 0.0f});
  Step();
  // One step on from the new place, 50.06: the teleport replaces the position and leaves the speed
  // to act from there.
  EXPECT_NEAR(ball.GetTransform().Position().x, 50.0f + 3.0f * 0.02f, 1e-3f);
  EXPECT_NEAR(rb->Velocity().x, 3.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ExplosionPushesAwayAndUpWithFalloff) {
  Object& near = Ball("Near", {2.0f, 50.0f, 0.0f});
  Object& far = Ball("Far", {4.0f, 50.0f, 0.0f});
  Object& outside = Ball("Outside", {6.0f, 50.0f, 0.0f});
  // Without gravity the explosion is the only source of velocity, so the body beyond the radius
  // can be compared with exactly zero.
  for (Object* o : {&near, &far, &outside}) o->GetComponent<Rigidbody>()->SetUseGravity(false);
  Step();
  for (Object* o : {&near, &far, &outside})
    o->GetComponent<Rigidbody>()->AddExplosionForce(100.0f, {0.0f, 50.0f, 0.0f}, 5.0f, 3.0f,
                                                    ForceMode::Impulse);
  Step();
  Vec3 vn = near.GetComponent<Rigidbody>()->Velocity();
  Vec3 vf = far.GetComponent<Rigidbody>()->Velocity();
  // Falloff is linear in the distance to the given centre: Near keeps 1 - 2/5 = 0.6 of the push,
  // Far 1 - 4/5 = 0.2. The length check further down shows that the upward modifier turns the push
  // without changing its size.
  EXPECT_GT(vn.x, vf.x);
  EXPECT_GT(vf.x, 0.0f);
  EXPECT_GT(vn.y, 0.0f) << "the upward modifier lifts";
  EXPECT_EQ(outside.GetComponent<Rigidbody>()->Velocity(), Vec3(0.0f));
  // 100 N s at 1 - 2/5 falloff on 1 kg.
  EXPECT_NEAR(glm::length(vn), 60.0f, 0.5f);
}

TEST_F(RigidbodyTest, SeveralCollidersMakeOneBodyWithTheirCentreOfMass) {
  Ground();
  // A dumbbell: two balls on child objects, heavier (bigger) on the right.
  Object& bell = GetScene().CreateObject("Bell");
  bell.GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
  Object& left = GetScene().CreateObject("Left", &bell);
  left.GetTransform().SetLocalPosition({-1.0f, 0.0f, 0.0f});
  left.AddComponent<SphereCollider>(0.25f);
  Object& right = GetScene().CreateObject("Right", &bell);
  right.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
  right.AddComponent<SphereCollider>(0.5f);
  // The body is added last and has no collider on its own object; it must gather those of its
  // children.
  auto& rb = bell.AddComponent<Rigidbody>();
  rb.SetMass(9.0f);
  Step();
  EXPECT_EQ(left.GetComponent<Collider>()->AttachedRigidbody(), &rb);
  EXPECT_EQ(right.GetComponent<Collider>()->AttachedRigidbody(), &rb);
  // The ground is not counted: a collider without a rigidbody is no body here.
  EXPECT_EQ(world.BodyCount(), 1);
  // Volumes 1 : 8, so the centre is 7/9 of the way to the right.
  EXPECT_NEAR(rb.CenterOfMass().x, (-1.0f + 8.0f) / 9.0f, 0.01f);
  Step(150);
  // The bell comes to rest tilted, with each ball's centre at its own radius above the ground.
  EXPECT_NEAR(right.GetTransform().Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(left.GetTransform().Position().y, 0.25f, 0.05f);
  // Removing the rigidbody leaves the colliders static where they are.
  rb.Destroy();
  // From here on `rb` is gone and must not be used; the checks go through the colliders.
  Step();
  EXPECT_EQ(world.BodyCount(), 0);
  EXPECT_EQ(left.GetComponent<Collider>()->AttachedRigidbody(), nullptr);
  EXPECT_TRUE(left.GetComponent<Collider>()->InWorld());
}

TEST_F(RigidbodyTest, InterpolatedBodyShowsPosesBetweenSteps) {
  Object& ball = Ball("Ball", {0.0f, 100.0f, 0.0f});
  auto* rb = ball.GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetInterpolate(true);
  rb->SetVelocity({10.0f, 0.0f, 0.0f});
  // Frames of 1/60 s against steps of 1/50 s mean that about every sixth frame runs no step. The
  // 12 frames below span 0.2 s or ten steps, so a transform that only followed the steps would
  // stand still in some of them.
  engine.RunFrames(30, 1.0f / 60.0f);
  // The transform moves every frame, at most a step behind the physics pose.
  float last = ball.GetTransform().Position().x;
  for (int i = 0; i < 12; ++i) {
    engine.Frame(1.0f / 60.0f);
    float x = ball.GetTransform().Position().x;
    EXPECT_GT(x, last) << "frame " << i;
    EXPECT_LE(x, rb->Position().x + 1e-4f);
    // One step at 10 m/s is 0.2 m, the furthest the shown pose may lag behind.
    EXPECT_GE(x, rb->Position().x - 10.0f * 0.02f - 1e-4f);
    last = x;
  }
}

TEST_F(RigidbodyTest, NoWorldLogsOnceAndDoesNothing) {
  // The fixture's world is installed in the fixture's engine only, so this second engine has none.
  Engine bare;
  // Must exist before the components do, to catch whatever they log.
  Log::Capture capture;
  Object& o = bare.Scenes().Active().CreateObject("Lonely");
  o.AddComponent<Rigidbody>();
  o.AddComponent<CapsuleCollider>();
  bare.RunFrames(3, 0.02f);
  EXPECT_FALSE(o.GetComponent<Rigidbody>()->InWorld());
  EXPECT_TRUE(capture.Contains(
      "Rigidbody on \"Lonely\": the engine has no PhysicsWorld; it does not move"));
}

}  // namespace
}  // namespace sr::test

namespace sr::test {
namespace {

// A pile of twelve tumbling boxes on a ground slab, built into `scene`; returns the boxes.
std::vector<Rigidbody*> BuildPile(Scene& scene) {
  Object& ground = scene.CreateObject("Ground");
  ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
  ground.AddComponent<BoxCollider>(Vec3(50.0f, 1.0f, 50.0f));
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 12; ++i) {
    Object& o = scene.CreateObject("Box");
    // Heights run from 1 to 13.1 and tilts from 0 to 77 degrees, with a sideways shift that
    // repeats every three boxes, so they land off-centre and make plenty of contacts. The values
    // depend on the index alone, which keeps every build identical.
    o.GetTransform().SetPositionAndRotation({0.3f * float(i % 3), 1.0f + 1.1f * float(i), 0.0f},
                                            AngleAxis(7.0f * float(i), {1.0f, 1.0f, 0.0f}));
    o.AddComponent<BoxCollider>(Vec3(1.0f));
    // The scene owns these bodies; the returned pointers are good only until it is unloaded.
    bodies.push_back(&o.AddComponent<Rigidbody>());
  }
  return bodies;
}

// Folds in each byte by xor and then multiplies, so the order of bodies and bytes counts; unsigned
// overflow simply wraps. Raw bytes are stricter than comparing floats: even 0.0 and -0.0 give
// different hashes.
uint64_t HashPoses(const std::vector<Rigidbody*>& bodies) {
  uint64_t h = 1469598103934665603ull;
  for (Rigidbody* b : bodies) {
    Vec3 p = b->Position();
    Quat q = b->Rotation();
    // Seven floats in a row have no padding, so no undefined bytes get into the hash.
    const float f[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
    const auto* bytes = reinterpret_cast<const unsigned char*>(f);
    for (size_t k = 0; k < sizeof(f); ++k) h = (h ^ bytes[k]) * 1099511628211ull;
  }
  return h;
}

/// Hash of every body's pose after a fixed run: the same scene must give the same bits.
uint64_t RunAndHash() {
  Engine engine;
  // Declared after the engine, as in the fixture, so that it is destroyed first. The hash is taken
  // while both are alive, since the bodies go with them.
  PhysicsWorld world;
  world.Install(engine);
  const std::vector<Rigidbody*> bodies = BuildPile(engine.Scenes().Active());
  engine.RunFrames(200, 0.02f);
  return HashPoses(bodies);
}

TEST(PhysicsDeterminism, TheSameSceneGivesTheSameStateBitForBit) {
  EXPECT_EQ(RunAndHash(), RunAndHash());
}

// One world for a whole session: a scene played after others steps exactly as in a world of
// its own (the broadphase's leftovers from the scenes before must not reorder its contacts).
TEST(PhysicsDeterminism, ASceneLoadedAfterOthersStepsAsInAFreshWorld) {
  // The reference comes from a world that has played nothing but the pile.
  const uint64_t fresh = RunAndHash();
  Engine engine;
  PhysicsWorld world;
  world.Install(engine);
  std::vector<Rigidbody*> pile;
  // The loader refills `pile` on each load. Loading the other scene leaves its pointers dangling,
  // so it is hashed only while the pile's scene is active.
  engine.Scenes().Register(0, "Pile", [&pile](Scene& s) { pile = BuildPile(s); });
  engine.Scenes().Register(1, "Balls", [](Scene& s) {
    Object& ground = s.CreateObject("Ground");
    ground.AddComponent<BoxCollider>(Vec3(30.0f, 1.0f, 30.0f));
    for (int i = 0; i < 20; ++i) {
      Object& o = s.CreateObject("Ball");
      // Four layers of five balls, from height 2 to 5, to leave plenty of contacts behind for the
      // next scene.
      o.GetTransform().SetPosition({float(i % 5) - 2.0f, 2.0f + float(i / 5), float(i % 3)});
      o.AddComponent<SphereCollider>(0.4f);
      o.AddComponent<Rigidbody>();
    }
  });
  for (int round = 0; round < 3; ++round) {
    engine.Scenes().LoadSceneNow(1);
    // 40, 70 and then 100 frames, so the pile follows the balls at a different stage of their fall
    // each time.
    engine.RunFrames(40 + 30 * round, 0.02f);
    engine.Scenes().LoadSceneNow(0);
    engine.RunFrames(200, 0.02f);
    EXPECT_EQ(HashPoses(pile), fresh) << "pile played after " << round + 1 << " other scenes";
  }
}

class StructureTest : public PhysicsTest {};

TEST_F(StructureTest, ABodyAddedLaterTakesOverItsStaticColliders) {
  Ground();
  Object& crate = StaticBox("Crate", {0.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  Step(10);
  // The static check comes first: it shows that the later fall is due to the added body.
  EXPECT_NEAR(crate.GetTransform().Position().y, 3.0f, 1e-6f) << "static: hangs in the air";
  auto& rb = crate.AddComponent<Rigidbody>();
  Step(100);
  EXPECT_EQ(crate.GetComponent<Collider>()->AttachedRigidbody(), &rb);
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(StructureTest, ResizedColliderIsRebuiltBeforeTheNextQuery) {
  Object& wall = StaticBox("Wall", {0.0f, 0.0f, 10.0f}, {2.0f, 2.0f, 2.0f});
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, hit));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
  // No step follows, so the ray cast itself has to pick up the new size: a depth of 6 around 10
  // puts the near face at 7.
  wall.GetComponent<BoxCollider>()->SetSize({2.0f, 2.0f, 6.0f});
  ASSERT_TRUE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, hit));
  EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
  // The scale doubles the depth of 6 to 12, which puts the near face at 4.
  wall.GetTransform().SetLocalScale({1.0f, 1.0f, 2.0f});
  Step();
  ASSERT_TRUE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, hit));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f) << "scale applies to the shape";
}

TEST_F(StructureTest, LoadingAnotherSceneEmptiesTheWorldWithoutCallbacks) {
  engine.Scenes().Register(0, "Level", [this](Scene& s) {
    Object& gate = s.CreateObject("Gate");
    // Both objects stay at the origin, so the box sits inside the trigger from the start and,
    // without gravity, remains there.
    gate.AddComponent<BoxCollider>(Vec3(4.0f)).SetTrigger(true);
    gate.AddComponent<Recorder>(log, "gate");
    Object& box = s.CreateObject("Box");
    box.AddComponent<BoxCollider>(Vec3(1.0f));
    box.AddComponent<Rigidbody>().SetUseGravity(false);
    box.AddComponent<Recorder>(log, "box");
  });
  engine.Scenes().Register(1, "Empty", [](Scene&) {});
  engine.Scenes().LoadSceneNow(0);
  Step(5);
  // Shows that callbacks do arrive while the scene lives; without this, the empty log after
  // unloading would prove nothing.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(world.BodyCount(), 1);
  log.clear();
  engine.Scenes().LoadSceneNow(1);
  Step(5);
  // Unloading ends the overlap, but no exit may be reported for objects that go away with their
  // scene.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(world.BodyCount(), 0);
  EXPECT_EQ(world.ColliderCount(), 0);
}

}  // namespace
}  // namespace sr::test
