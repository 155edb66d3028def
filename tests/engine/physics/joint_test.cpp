/*
 * Hangs or links bodies with a ConfigurableJoint and checks when it breaks, how far it lets a body
 * turn, and what happens when its partner moves or is destroyed. Most tests start from Hang, which
 * leaves the part in `part_`; they then push it step by step and watch the joint through a Ref.
 * Breaking destroys the joint component, so its plain reference is usable only while that Ref is
 * still set.
 */
#include <cmath>

#include "engine/physics/configurable_joint.h"
#include "tests/engine/physics/physics_test_util.h"

namespace sr::test {
namespace {

class JointTest : public PhysicsTest {
 protected:
  /// A 10 kg box hung from the world by its top face at (0, 10, 0).
  ConfigurableJoint& Hang(float breakForce, float breakTorque = 1e30f) {
    Object& part = DynamicBox("Part", {0.0f, 9.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, 10.0f);
    part.AddComponent<Recorder>(log, "part");
    auto& joint = part.AddComponent<ConfigurableJoint>();
    // The anchor is in the part's own space: centre 9.5 plus 0.5 puts it at height 10, on the top
    // face. No connected body is set, so the world holds it.
    joint.SetAnchor({0.0f, 0.5f, 0.0f});
    joint.SetBreakForce(breakForce);
    joint.SetBreakTorque(breakTorque);
    part_ = &part;
    return joint;
  }
  // Set by Hang and owned by the scene; it dangles once the part is destroyed, until the next
  // Hang.
  Object* part_ = nullptr;
};

TEST_F(JointTest, BreaksOnlyAboveItsBreakForceAndItsBehavioursHearIt) {
  struct Case {
    float pull;  // extra downward force, N, on top of 98.1 N of weight
    bool breaks;
  };
  // The limit is 160 N: a pull of 40 makes 138.1 and holds, 80 makes 178.1 and breaks.
  const Case cases[] = {{0.0f, false}, {40.0f, false}, {80.0f, true}, {500.0f, true}};
  for (const Case& c : cases) {
    log.clear();
    ConfigurableJoint& joint = Hang(160.0f);
    Ref<ConfigurableJoint> ref(joint);
    auto* rb = part_->GetComponent<Rigidbody>();
    for (int i = 0; i < 50; ++i) {
      // A force acts for one step, so a lasting pull is added again before each one.
      rb->AddForce({0.0f, -c.pull, 0.0f});
      Step();
    }
    EXPECT_EQ(!ref, c.breaks) << "pull " << c.pull;
    auto* rec = part_->GetComponent<Recorder>();
    ASSERT_EQ(rec->breakForces.size(), c.breaks ? 1u : 0u) << "pull " << c.pull;
    if (c.breaks) {
      EXPECT_GT(rec->breakForces[0], 160.0f);
      EXPECT_LT(part_->GetTransform().Position().y, 9.0f) << "it falls free";
    } else {
      EXPECT_NEAR(part_->GetTransform().Position().y, 9.5f, 0.02f);
      EXPECT_NEAR(joint.CurrentForce(), 98.1f + c.pull, 5.0f);
    }
    // Clears the spot for the next case, which hangs a new part in the same place.
    part_->Destroy();
    Step();
  }
}

TEST_F(JointTest, BreakTorqueCountsOnlyTheTwist) {
  ConfigurableJoint& joint = Hang(1e30f, 50.0f);
  Ref<ConfigurableJoint> ref(joint);
  auto* rb = part_->GetComponent<Rigidbody>();
  Step(10);
  ASSERT_TRUE(ref) << "hanging alone gives no twist";
  EXPECT_LT(joint.CurrentTorque(), 5.0f);
  // The torque of 80 exceeds the limit of 50, so the loop normally ends early, as soon as the
  // joint is gone.
  for (int i = 0; i < 10 && ref; ++i) {
    rb->AddTorque({0.0f, 0.0f, 80.0f});
    Step();
  }
  EXPECT_FALSE(ref);
  // The whole log is compared, so a second break report would fail.
  EXPECT_EQ(log, (std::vector<std::string>{"part:break"}));
}

TEST_F(JointTest, LimitedAxisSwingsWithinItsLimit) {
  ConfigurableJoint& joint = Hang(1e30f);
  joint.SetAngularZMotion(JointMotion::Limited);
  joint.SetAngularZLimit(20.0f);
  auto* rb = part_->GetComponent<Rigidbody>();
  for (int i = 0; i < 50; ++i) {
    rb->AddTorque({0.0f, 0.0f, 30.0f});
    Step();
  }
  float roll = DeltaAngle(0.0f, part_->GetTransform().EulerAngles().z);
  // Holds the swing to both sides: a part that barely turns fails just like one that goes past 23
  // degrees.
  EXPECT_NEAR(std::fabs(roll), 20.0f, 3.0f);
  EXPECT_NEAR(part_->GetTransform().EulerAngles().x, 0.0f, 1.0f) << "x stays locked";
}

TEST_F(JointTest, PartFollowsItsConnectedBody) {
  Object& car = DynamicBox("Car", {0.0f, 20.0f, 0.0f}, {2.0f, 1.0f, 4.0f}, 1000.0f);
  auto* carBody = car.GetComponent<Rigidbody>();
  carBody->SetUseGravity(false);
  Object& door = GetScene().CreateObject("Door", &car);
  // Half widths of 1.0 and 0.1 leave a gap of 0.1, so the joint carries the door, not contact
  // between the two.
  door.GetTransform().SetLocalPosition({1.2f, 0.0f, 0.0f});
  door.AddComponent<BoxCollider>(Vec3(0.2f, 0.8f, 1.0f));
  auto& doorBody = door.AddComponent<Rigidbody>();
  doorBody.SetMass(20.0f);
  doorBody.SetUseGravity(false);
  auto& joint = door.AddComponent<ConfigurableJoint>();
  joint.SetConnectedBody(carBody);
  Step();
  carBody->SetVelocity({0.0f, 0.0f, 10.0f});
  Step(50);
  // One second at 10 m/s. Dragging 20 kg along costs a 1000 kg car only about 2% of its speed,
  // which the tolerance covers.
  EXPECT_NEAR(car.GetTransform().Position().z, 10.0f, 0.5f);
  Vec3 local = door.GetTransform().LocalPosition();
  EXPECT_NEAR(local.x, 1.2f, 0.01f);
  EXPECT_NEAR(local.z, 0.0f, 0.01f);
}

}  // namespace
}  // namespace sr::test

namespace sr::test {
namespace {

class JointPartnerTest : public PhysicsTest {};

TEST_F(JointPartnerTest, PartLetsGoWhenItsBodyIsDestroyed) {
  Object& car = DynamicBox("Car", {0.0f, 20.0f, 0.0f}, {2.0f, 1.0f, 4.0f}, 1000.0f);
  car.GetComponent<Rigidbody>()->SetUseGravity(false);
  Object& part = DynamicBox("Part", {3.0f, 20.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 5.0f);
  auto& joint = part.AddComponent<ConfigurableJoint>();
  joint.SetConnectedBody(car.GetComponent<Rigidbody>());
  Step(10);
  EXPECT_NEAR(part.GetTransform().Position().y, 20.0f, 0.1f) << "held up by the car";
  car.Destroy();
  // 0.6 s of free fall is about 1.8 m, enough to get below 19.
  Step(30);
  EXPECT_LT(part.GetTransform().Position().y, 19.0f) << "falls free, not pinned to the world";
  // Losing the partner is not a break: the joint component stays and does not report itself
  // broken.
  EXPECT_FALSE(joint.IsBroken());
}

}  // namespace
}  // namespace sr::test
