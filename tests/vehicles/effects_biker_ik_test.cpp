/*
 * Checks the inverse kinematics that pin a rider's hands and feet to a bike, first the bare
 * two-bone solver on plain vectors, then the whole chain in a running scene. In the scene tests
 * Biker holds the target objects, IkAnimator holds the limbs and a weight per goal, and an engine
 * frame moves the limb transforms that the tests read back. A target moved after a frame is
 * therefore matched only once another frame has run.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "vehicles/biker.h"
#include "vehicles/ik_animator.h"
#include "vehicles/two_bone_ik.h"

namespace sr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

float Distance(Vec3 a, Vec3 b) {
  return glm::length(a - b);
}

TEST(TwoBoneIkSolve, ReachesKeepsLengthsAndBendsTowardsTheHint) {
  // Bones of 0.5 and 0.4 can put the end between 0.1 (folded back) and 0.9 (stretched) from the
  // root. The first target is about 0.51 away and is met exactly; the second, 3 away, is cut to
  // 0.9; the third, 0.05 away, is pushed out to 0.1.
  const Vec3 root{0.0f, 1.0f, 0.0f};
  const Vec3 hint{0.0f, 0.0f, 1.0f};  // bend forwards
  struct Case {
    Vec3 target;
    float expectedReach;  // distance from the root the end gets
  };
  const Case cases[] = {
      {{0.3f, 0.6f, 0.1f}, Distance(root, {0.3f, 0.6f, 0.1f})},  // within reach
      {{0.0f, -2.0f, 0.0f}, 0.9f},                               // too far: straight
      {{0.0f, 0.95f, 0.0f}, 0.1f},                               // too near: folded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "target " << c.target.x << "," << c.target.y);
    const TwoBoneIk::Pose pose = TwoBoneIk::Solve(root, 0.5f, 0.4f, c.target, hint);
    EXPECT_NEAR(Distance(pose.mid, root), 0.5f, 1e-4f);
    EXPECT_NEAR(Distance(pose.end, pose.mid), 0.4f, 1e-4f);
    EXPECT_NEAR(Distance(pose.end, root), c.expectedReach, 1e-4f);
    // The end lies on the line to the target, on its side of the root.
    const Vec3 toTarget = glm::normalize(c.target - root);
    EXPECT_NEAR(glm::dot(glm::normalize(pose.end - root), toTarget), 1.0f, 1e-4f);
    // Any bend goes towards the hint's side.
    EXPECT_GE(pose.mid.z, -1e-5f);
  }
}

TEST(TwoBoneIkSolve, FromToTurnsOneDirectionOntoAnother) {
  // A quarter turn; a half turn, which has no unique axis because the cross product is zero; and
  // two perpendicular vectors that are not unit length, passed to FromTo as they are.
  const Vec3 pairs[][2] = {{kUp, kRight}, {kForward, -kForward}, {{1, 2, 3}, {-3, 0, 1}}};
  for (const auto& p : pairs) {
    const Vec3 turned = TwoBoneIk::FromTo(p[0], p[1]) * glm::normalize(p[0]);
    EXPECT_NEAR(glm::dot(turned, glm::normalize(p[1])), 1.0f, 1e-5f);
  }
}

// A rider with two arms and two legs, each shoulder/hip -> elbow/knee -> hand/foot, and four
// targets on a "bike" ahead of and below the shoulders.
class BikerTest : public ::testing::Test {
 protected:
  // Rider and bike stand unrotated on the same spot, so local positions under either compare
  // directly. Every target is within reach: the left hand's is about 0.50 from the shoulder with
  // 0.6 of arm, the left foot's about 0.74 from the hip with 0.9 of leg.
  BikerTest() {
    Scene& s = engine.Scenes().Active();
    rider = &s.CreateObject("Rider");
    rider->GetTransform().SetPosition({1.0f, 0.0f, 2.0f});
    animator = &rider->AddComponent<IkAnimator>();
    biker = &rider->AddComponent<Biker>();
    Object& bike = s.CreateObject("Bike");
    bike.GetTransform().SetPosition({1.0f, 0.0f, 2.0f});

    struct LimbSpec {
      IkGoal goal;
      const char* name;
      Vec3 rootLocal;
      float bone;
      Vec3 targetLocal;
      Vec3 hintLocal;
      // Address of the Biker field that receives this limb's target, so the component must exist
      // before the table is filled.
      Object** target;
    };
    const LimbSpec specs[] = {
        {IkGoal::LeftHand,
         "LeftArm",
         {-0.2f, 1.4f, 0.0f},
         0.3f,
         {-0.25f, 1.1f, 0.4f},
         {-0.6f, 1.2f, 0.0f},
         &biker->leftHandkIK},
        {IkGoal::RightHand,
         "RightArm",
         {0.2f, 1.4f, 0.0f},
         0.3f,
         {0.25f, 1.1f, 0.4f},
         {0.6f, 1.2f, 0.0f},
         &biker->rightHandkIK},
        {IkGoal::LeftFoot,
         "LeftLeg",
         {-0.1f, 0.9f, 0.0f},
         0.45f,
         {-0.15f, 0.2f, 0.25f},
         {-0.1f, 0.6f, 1.0f},
         &biker->leftFootIK},
        {IkGoal::RightFoot,
         "RightLeg",
         {0.1f, 0.9f, 0.0f},
         0.45f,
         {0.15f, 0.35f, -0.1f},
         {0.1f, 0.6f, 1.0f},
         &biker->rightFootIK},
    };
    for (const LimbSpec& spec : specs) {
      const std::string n = spec.name;
      Object& upper = s.CreateObject(n + "Upper", rider);
      upper.GetTransform().SetLocalPosition(spec.rootLocal);
      Object& lower = s.CreateObject(n + "Lower", &upper);
      // At rest both bones hang straight down with equal length. A straight limb gives no bend
      // direction of its own, so the hint has to supply it.
      lower.GetTransform().SetLocalPosition({0.0f, -spec.bone, 0.0f});
      Object& end = s.CreateObject(n + "End", &lower);
      end.GetTransform().SetLocalPosition({0.0f, -spec.bone, 0.0f});
      Object& hint = s.CreateObject(n + "Hint", rider);
      hint.GetTransform().SetLocalPosition(spec.hintLocal);
      Object& target = s.CreateObject(n + "Target", &bike);
      target.GetTransform().SetLocalPosition(spec.targetLocal);
      // The tilt gives the rotation check something to find: with an unrotated target, an end that
      // was never turned would pass too.
      target.GetTransform().SetLocalEulerAngles({10.0f, 30.0f, 5.0f});
      *spec.target = &target;
      // The goal's value is the index into limbs, so the tests can look a limb up by goal.
      animator->limbs[size_t(spec.goal)] = {&upper, &lower, &end, &hint};
    }
  }

  Engine engine;
  Object* rider = nullptr;
  IkAnimator* animator = nullptr;
  Biker* biker = nullptr;
};

TEST_F(BikerTest, PinsHandsAndFeetToTheTargetsEveryPass) {
  for (int frame = 0; frame < 3; ++frame) {
    engine.Frame(kFrame);
    // The bike moves on; the pins follow next pass.
    biker->leftHandkIK->Parent()->GetTransform().Translate({0.0f, 0.0f, 0.02f});
  }
  // The last move of the bike has not been followed yet; this frame brings the limbs level with
  // the targets, now 0.06 ahead of where they began.
  engine.Frame(kFrame);
  EXPECT_EQ(biker->animator, animator);
  for (size_t g = 0; g < 4; ++g) {
    const IkAnimator::Limb& limb = animator->limbs[g];
    const Object* target = g == size_t(IkGoal::LeftHand)    ? biker->leftHandkIK
                           : g == size_t(IkGoal::RightHand) ? biker->rightHandkIK
                           : g == size_t(IkGoal::LeftFoot)  ? biker->leftFootIK
                                                            : biker->rightFootIK;
    SCOPED_TRACE(limb.end->Name());
    EXPECT_EQ(animator->GetIKPositionWeight(IkGoal(g)), 1.0f);
    EXPECT_EQ(animator->GetIKRotationWeight(IkGoal(g)), 1.0f);
    const Transform& end = limb.end->GetTransform();
    EXPECT_LT(Distance(end.Position(), target->GetTransform().Position()), 1e-4f);
    // A quaternion and its negative are the same rotation, so a dot product of -1 is as good a
    // match as 1.
    EXPECT_NEAR(std::abs(glm::dot(end.Rotation(), target->GetTransform().Rotation())), 1.0f, 1e-5f);
    // Bones keep their lengths; the elbow or knee bends towards its hint.
    const Vec3 root = limb.upper->GetTransform().Position();
    const Vec3 mid = limb.lower->GetTransform().Position();
    // Both bones of a limb were built equal, so the measured upper one is the yardstick for the
    // lower.
    const float bone = Distance(limb.upper->GetTransform().Position(), mid);
    EXPECT_NEAR(Distance(mid, end.Position()), bone, 1e-4f);
    const Vec3 axis = glm::normalize(end.Position() - root);
    const Vec3 hintSide = limb.hint->GetTransform().Position() - root;
    // Removing the part along the root-to-end line leaves only the sideways offset of the joint.
    // With the same done to the hint, a positive dot product means both lie on the same side.
    const Vec3 bend = (mid - root) - axis * glm::dot(mid - root, axis);
    EXPECT_GT(glm::dot(bend, hintSide - axis * glm::dot(hintSide, axis)), 0.0f);
  }
}

TEST_F(BikerTest, MissingTargetLeavesItsLimbFree) {
  // Cleared before the first frame, so the foot is still in its rest pose at (1.1, 0, 2) and has
  // to stay there.
  biker->rightFootIK = nullptr;
  const Vec3 before = animator->limbs[size_t(IkGoal::RightFoot)].end->GetTransform().Position();
  engine.Frame(kFrame);
  EXPECT_EQ(animator->GetIKPositionWeight(IkGoal::RightFoot), 0.0f);
  EXPECT_LT(
      Distance(animator->limbs[size_t(IkGoal::RightFoot)].end->GetTransform().Position(), before),
      1e-6f);
  // One missing target must not hold back the other limbs.
  EXPECT_LT(Distance(animator->limbs[size_t(IkGoal::LeftFoot)].end->GetTransform().Position(),
                     biker->leftFootIK->GetTransform().Position()),
            1e-4f);
}

TEST(BikerWithout, AnimatorLogsAndDoesNothing) {
  // Capturing starts before the frame that logs the error.
  Log::Capture log;
  Engine engine;
  Object& rider = engine.Scenes().Active().CreateObject("Rider");
  Biker& biker = rider.AddComponent<Biker>();
  engine.Frame(kFrame);
  EXPECT_EQ(biker.animator, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Biker on \"Rider\": no IkAnimator on its object; the rider is not "
                           "pinned"));
  biker.OnAnimatorIK(0);  // safe without an animator
}

}  // namespace
}  // namespace sr
