// Detachable body parts: the loosening ladder of their joints, a hard hit breaking one off
// against a real wall, and the damage bar over six lost parts.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "gameplay/detachable_object.h"
#include "gameplay/game_manager.h"
#include "tests/gameplay/hazards_fixture.h"

namespace sr {
namespace {

// Hangs detachable parts on the fixture's car. A test assigns `build`, which fills `parts` through
// AddPart, then calls Play() and follows each joint by its index.
class DamageTest : public HazardsTest {
 protected:
  /// A 1 kg part under the car, `offset` from its centre, held to the car's body.
  DetachableObject& AddPart(Scene& scene, Vec3 offset, Vec3 size = {0.5f, 0.5f, 0.5f}) {
    // The running count gives each part its own name: Part0, Part1 and so on.
    Object& part = scene.CreateObject(fmt::format("Part{}", parts.size()), car);
    part.GetTransform().SetLocalPosition(offset);
    part.AddComponent<BoxCollider>(size);
    part.AddComponent<Rigidbody>();
    part.AddComponent<ConfigurableJoint>().SetConnectedBody(body);
    DetachableObject& d = part.AddComponent<DetachableObject>();
    parts.push_back(&part);
    return d;
  }
  // Returns null once the joint has broken, which is how the tests detect a lost part. The part's
  // object itself must still exist.
  ConfigurableJoint* JointOf(size_t i) const { return parts[i]->GetComponent<ConfigurableJoint>(); }
  // Not owned; in order of creation, so the index matches JointOf().
  std::vector<Object*> parts;
};

// Calls OnCollisionEnter() directly with made-up collisions, so the break force changes only by
// the ladder and no real impact can snap the joint midway.
TEST_F(DamageTest, CountedHitsLoosenTheJointDownTheBreakForceLadder) {
  struct Axes {
    bool x, y, z;
    int loosened;  // 0 x, 1 y, 2 z
  };
  // Only one axis loosens even when several are flagged: z comes before x, and x before y.
  for (const Axes a :
       {Axes{true, true, true, 2}, Axes{true, true, false, 0}, Axes{false, true, false, 1}}) {
    SCOPED_TRACE(a.loosened);
    DetachableObject* part = nullptr;
    // The lambda captures this pass's locals by reference, so Play() has to run before the pass
    // ends.
    build = [&](Scene& scene) {
      // Drops the pointers of the previous pass, so that index 0 is the part built now.
      parts.clear();
      part = &AddPart(scene, {0.0f, -1.0f, 0.0f});
      part->angularXMotion = a.x;
      part->angularYMotion = a.y;
      part->angularZMotion = a.z;
    };
    Play();
    ASSERT_EQ(part->configurableJoint, JointOf(0));
    EXPECT_FLOAT_EQ(part->minimumCollisionForce, 5.0f);

    // Relative speeds of successive hits and the break force each leaves on the joint.
    struct Hit {
      float speed;
      float breakForce;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // A hit must exceed the minimum of 5: exactly 5.0 leaves the force infinite, 5.1 sets 10000.
    // Each later hit takes off 2500 whatever its speed, down to a floor of 2500.
    for (const Hit h : {Hit{5.0f, inf}, Hit{5.1f, 10000}, Hit{30, 7500}, Hit{6, 5000}, Hit{6, 2500},
                        Hit{6, 2500}, Hit{6, 2500}}) {
      Collision hit;
      hit.relativeVelocity = {0.0f, 0.0f, -h.speed};
      part->OnCollisionEnter(hit);
      EXPECT_EQ(JointOf(0)->BreakForce(), h.breakForce) << h.speed;
      EXPECT_EQ(JointOf(0)->BreakTorque(), h.breakForce) << h.speed;
    }
    const JointMotion motions[3] = {JointOf(0)->AngularXMotion(), JointOf(0)->AngularYMotion(),
                                    JointOf(0)->AngularZMotion()};
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_EQ(motions[axis], axis == a.loosened ? JointMotion::Limited : JointMotion::Locked)
          << axis;
  }
}

TEST_F(DamageTest, AHardHitOnAWallBreaksThePartOff) {
  struct Case {
    float speed;
    bool breaks;
  };
  // 4 m/s stays under the minimum collision force of 5, while 20 m/s is well over it.
  for (const Case c : {Case{4.0f, false}, Case{20.0f, true}}) {
    SCOPED_TRACE(c.speed);
    build = [&](Scene& scene) {
      parts.clear();
      AddPart(scene, {0.0f, 0.0f, 2.3f}, {1.5f, 0.5f, 0.5f});  // a front bumper
      Object& wall = scene.CreateObject("Wall");
      wall.GetTransform().SetPosition(Ahead(level, 8.0f));
      wall.AddComponent<BoxCollider>(Vec3{10.0f, 4.0f, 1.0f});
    };
    Play();
    DriveFor(8.0f, c.speed, 1.5f);
    Run(0.1f);
    // Comparing with c.breaks lets the same checks cover both outcomes: either joint, parent and
    // component are all gone and the bar drops one step to 0.8333, or nothing changes.
    EXPECT_EQ(JointOf(0) == nullptr, c.breaks);
    EXPECT_EQ(parts[0]->Parent() == nullptr, c.breaks) << "the part falls free";
    EXPECT_EQ(parts[0]->GetComponent<DetachableObject>() == nullptr, c.breaks);
    EXPECT_FLOAT_EQ(s.damageBar->FillAmount(), c.breaks ? 1.0f - 0.1667f : 1.0f);
  }
}

TEST_F(DamageTest, TheSixthLostPartDestroysTheVehicle) {
  build = [&](Scene& scene) {
    parts.clear();
    // Centres 1 m apart from -2.5 to 2.5 with 0.5 m wide boxes leave gaps of 0.5 m, so the parts
    // don't touch each other.
    for (int i = 0; i < 6; ++i) AddPart(scene, {float(i) - 2.5f, -1.0f, 0.0f});
  };
  Play();
  Run(0.5f);
  Log::Capture log;
  GameManager& gm = *s.gm;
  // Each part hangs on its joint; a break force below its weight lets it go.
  for (size_t i = 0; i < 6; ++i) {
    JointOf(i)->SetBreakForce(1.0f);
    Run(0.1f);
    ASSERT_EQ(JointOf(i), nullptr) << i;
    // After five losses the bar is at 1 - 5 * 0.1667 = 0.1665.
    if (i == 4) {
      EXPECT_NEAR(s.damageBar->FillAmount(), 0.1665f, 1e-4f);
      EXPECT_FALSE(log.Contains("is ok bro")) << "five lost parts leave the vehicle";
      EXPECT_FALSE(gm.gameover);
    }
  }
  // Six steps add up to 1.0002, so the bar has to be clamped to reach exactly 0.
  EXPECT_FLOAT_EQ(s.damageBar->FillAmount(), 0.0f);
  EXPECT_TRUE(log.Contains("is ok bro"));
  EXPECT_TRUE(gm.gameover);
  EXPECT_TRUE(car->Children()[0]->ActiveSelf()) << "the explosion";
  // The blast fell somewhere within the last 0.1 s run, so this ends 2.7 to 2.8 s after it, and
  // the next run ends at 3.0 to 3.1 s. gameover is set at the blast, isGameOver only after the
  // delay.
  Run(2.7f);
  EXPECT_FALSE(gm.isGameOver);
  Run(0.3f);
  EXPECT_TRUE(gm.isGameOver) << "MissionFail() 3 s after the blast";
}

}  // namespace
}  // namespace sr
