// The splash vehicle's leapfrogging road, and the waypoint nodes' debug drawing step.

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "tests/support/race_fixture.h"
#include "vehicles/ai_node.h"
#include "vehicles/m_vehicle_controller_splash.h"

namespace sr::test {
namespace {

// Sets the splash car at z = 0 facing two road pieces and two box volumes, and keeps pointers to
// them so each test can drive the real scene or call the trigger handler itself.
class SplashTest : public RaceTest {
 protected:
  SplashTest() {
    Build([&](Scene& s) {
      path1 = &s.CreateObject("Path1");
      path2 = &s.CreateObject("Path2");
      // Turned by 180 degrees, this piece has its forward along -z, so a move against its own
      // forward takes it towards +z.
      path2->GetTransform().SetPositionAndRotation({0.0f, 0.0f, 280.86f},
                                                   QuatFromEuler({0.0f, 180.0f, 0.0f}));
      // Both volumes share tag, size and height, so only the object's name can tell them apart.
      trigger = &Box(s, "trigger", "Untagged", {0.0f, 1.0f, 100.0f}, {10.0f, 4.0f, 1.0f});
      other = &Box(s, "coin", "Untagged", {0.0f, 1.0f, 150.0f}, {10.0f, 4.0f, 1.0f});
      Object& car = s.CreateObject("SplashCar");
      car.GetTransform().SetPosition({0.0f, kCarHeight, 0.0f});
      car.AddComponent<BoxCollider>(kCarSize).SetCenter({0.0f, 0.35f, 0.0f});
      physics = &car.AddComponent<VehiclePhysics>();
      splash = &car.AddComponent<M_VehicleControllerSplash>();
      splash->path1 = path1;
      splash->path2 = path2;
    });
  }
  // Calls the handler directly, so an entry needs no contact between the car and the volume.
  void Enter(Object& volume) { splash->OnTriggerEnter(*volume.GetComponent<Collider>()); }

  Object* path1 = nullptr;
  Object* path2 = nullptr;
  Object* trigger = nullptr;
  Object* other = nullptr;
  VehiclePhysics* physics = nullptr;
  M_VehicleControllerSplash* splash = nullptr;
};

TEST_F(SplashTest, TheRoadMovesPathTwoTwiceThenTakesTurns) {
  Frames(1);
  EXPECT_EQ(splash->currentPath, path2);
  EXPECT_FLOAT_EQ(physics->input.throttle, 1.0f);
  physics->SetEnabled(false);  // the car stays put; the test enters the volumes itself
  // Taken once before the loop: every expected position is an offset from these starts, not from
  // the previous row.
  const Vec3 start1 = path1->GetTransform().Position();
  const Vec3 start2 = path2->GetTransform().Position();
  // Each piece moves back along its own z axis; path2 is turned round, so it moves forward.
  const Vec3 step1 = -path1->GetTransform().Forward() * 280.86f;
  const Vec3 step2 = -path2->GetTransform().Forward() * 280.86f;
  struct Expect {
    int moves1, moves2;
  };
  // Totals since the start, not moves per entry: the entries move path2, path2, path1, path2,
  // path1. In the fourth row path2 has moved three times, from z = 280.86 to 1123.44.
  const Expect after[] = {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}};
  for (const Expect& e : after) {
    Enter(*trigger);
    EXPECT_FALSE(splash->canTriggerEnter);
    auto near = [](Vec3 a, Vec3 b) { return glm::distance(a, b) < 1e-2f; };
    EXPECT_TRUE(near(path1->GetTransform().Position(), start1 + step1 * float(e.moves1)));
    EXPECT_TRUE(near(path2->GetTransform().Position(), start2 + step2 * float(e.moves2)));
    Enter(*trigger);  // ignored for 2 s
    EXPECT_TRUE(near(path2->GetTransform().Position(), start2 + step2 * float(e.moves2)));
    EXPECT_TRUE(near(path1->GetTransform().Position(), start1 + step1 * float(e.moves1)));
    // 1.9 s and then 0.2 s bracket the 2 s lockout. It must have ended before the next row, whose
    // first entry would otherwise be ignored.
    Run(1.9f);
    EXPECT_FALSE(splash->canTriggerEnter);
    Run(0.2f);
    EXPECT_TRUE(splash->canTriggerEnter);
  }
  const Vec3 before = path1->GetTransform().Position();
  Enter(*other);
  EXPECT_EQ(path1->GetTransform().Position(), before) << "only the volume named \"trigger\"";
  // Still true, so the other volume has not started the lockout either.
  EXPECT_TRUE(splash->canTriggerEnter);
}

TEST_F(SplashTest, DrivingThroughTheTriggerMovesTheRoad) {
  const Vec3 start2 = path2->GetTransform().Position();
  // Physics stays enabled here, so the car itself has to reach the volume at z = 100; the flag
  // going false marks the entry.
  ASSERT_TRUE(RunUntil([&] { return !splash->canTriggerEnter; }, 20.0f));
  // Just under one step of 280.86 m, so a full move is required.
  EXPECT_GT(glm::distance(path2->GetTransform().Position(), start2), 280.0f);
  EXPECT_EQ(splash->currentPath, path2);
}

TEST_F(RaceTest, AWaypointNodeFacesItsSuccessorAndShowsItsBrakingZone) {
  AINode* node = nullptr;
  Object* next = nullptr;
  Build([&](Scene& s) {
    next = &s.CreateObject("Next");
    next->GetTransform().SetPosition({10.0f, 0.0f, 10.0f});
    node = &s.CreateObject("Node").AddComponent<AINode>();
    node->nextNode = next;
  });
  EXPECT_EQ(node->GizmosColor, Vec4(1.0f, 1.0f, 1.0f, 1.0f));
  // The call also turns the node, so it has to precede the yaw check: from the origin to (10, 0,
  // 10) is 45 degrees.
  EXPECT_EQ(node->OnDrawGizmos(), node->GizmosColor);
  EXPECT_NEAR(node->GetTransform().EulerAngles().y, 45.0f, 1e-3f);
  node->nodeSetting.brakeing = true;
  EXPECT_EQ(node->OnDrawGizmos(), AINode::kBrakeingColor);
  // With no successor the turn is skipped, and the yaw of 45 degrees left by the earlier calls
  // remains.
  node->nextNode = nullptr;
  node->GizmosColor = {0.0f, 1.0f, 0.0f, 1.0f};
  node->nodeSetting.brakeing = false;
  EXPECT_EQ(node->OnDrawGizmos(), Vec4(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_NEAR(node->GetTransform().EulerAngles().y, 45.0f, 1e-3f) << "no successor: unturned";
}

}  // namespace
}  // namespace sr::test
