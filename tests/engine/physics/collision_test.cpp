/*
 * Checks what happens when bodies meet: the data in the collision callback, layer pairs that
 * ignore each other, bounce and friction. Each test builds a small scene with the PhysicsTest
 * helpers, advances it in steps of 0.02 s, and reads the outcome from transforms or from a
 * Recorder.
 */
#include <cmath>

#include "tests/engine/physics/physics_test_util.h"

namespace sr::test {
namespace {

class CollisionTest : public PhysicsTest {};

TEST_F(CollisionTest, StartReportsTheOtherColliderImpactSpeedAndContacts) {
  Ground().AddComponent<Recorder>(log, "ground");
  Object& ball = Ball("Ball", {0.0f, 5.5f, 0.0f});
  auto& rec = ball.AddComponent<Recorder>(log, "ball");
  Step(100);
  // Falling 5 m: sqrt(2 g h) = 9.9 m/s at the ground.
  ASSERT_EQ(rec.collisions.size(), 1u) << "one start, however long it rests";
  const Collision& c = rec.collisions[0];
  EXPECT_EQ(&c.GetObject(), GetScene().Find("Ground"));
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_NEAR(glm::length(c.relativeVelocity), std::sqrt(2.0f * 9.81f * 5.0f), 0.4f);
  EXPECT_LT(c.relativeVelocity.y, 0.0f) << "ours minus theirs: we were falling";
  ASSERT_GE(c.contactCount, 1);
  EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.2f);
  EXPECT_GT(c.contacts[0].normal.y, 0.9f) << "from the ground towards the ball";
  EXPECT_EQ(std::count(log.begin(), log.end(), "ground:hit:Ball"), 1);
  // It rests on the ground, not in it.
  EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(CollisionTest, BodiesOnLayersThatIgnoreEachOtherPassThrough) {
  Ground();
  Object& ghost = Ball("Ghost", {0.0f, 3.0f, 0.0f});
  ghost.SetLayer(7);
  // Set as (0, 7) and read back as (7, 0): the pair has no order.
  world.IgnoreLayerCollision(0, 7);
  EXPECT_TRUE(world.GetIgnoreLayerCollision(7, 0));
  // 1.2 s of free fall covers about 7 m, which takes the ghost from 3 to about -4 unless the
  // ground stops it.
  Step(60);
  EXPECT_LT(ghost.GetTransform().Position().y, -2.0f);
}

TEST_F(CollisionTest, BouncyBallComesBackUp) {
  Ground().GetComponent<Collider>()->SetBounciness(1.0f);
  Object& ball = Ball("Ball", {0.0f, 3.0f, 0.0f});
  ball.GetComponent<Collider>()->SetBounciness(0.8f);
  float highest = 0.0f;
  bool landed = false;
  for (int i = 0; i < 150; ++i) {
    Step();
    float y = ball.GetTransform().Position().y;
    // Resting height is 0.5, the radius. Heights count only after landing, or the drop height of 3
    // would pass as the bounce.
    if (y < 0.6f) landed = true;
    if (landed) highest = std::max(highest, y);
  }
  EXPECT_GT(highest, 1.2f);
}

TEST_F(CollisionTest, LowFrictionSlidesFurther) {
  Ground().GetComponent<Collider>()->SetFriction(1.0f);
  auto slide = [&](float friction) {
    Object& box = DynamicBox("Slider", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    box.GetComponent<Collider>()->SetFriction(friction);
    box.GetComponent<Rigidbody>()->SetVelocity({5.0f, 0.0f, 0.0f});
    Step(100);
    float x = box.GetTransform().Position().x;
    // The box has to be gone before the next run starts another in the same place.
    box.Destroy();
    Step();
    return x;
  };
  EXPECT_GT(slide(0.02f), 3.0f * slide(1.0f));
}

}  // namespace
}  // namespace sr::test
