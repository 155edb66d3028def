/*
 * Pins down the conventions of the rotation maths, the transform hierarchy built on them, and the
 * clocks that turn frame times into physics steps and game time. The first fixed-step tests drive
 * a FixedStepClock directly; a later one goes through Engine::Frame, which shows that the frame
 * loop keeps to the same cap.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"

namespace sr {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, RoundTripsAndReadsBackInRange) {
  const Vec3 cases[] = {{0, 0, 0},    {0, 90, 0},     {0, 180, 0},    {0, 270, 0},
                        {30, 45, 10}, {0, 359.9f, 0}, {10, 200, 350}, {80, 270, 90}};
  for (Vec3 e : cases) {
    // The angles are compared as numbers, so the same triple must come back, not just an equal
    // rotation. Inputs outside [0, 360) are wrapped: further down, -90 comes back as 270 and 360
    // as 0.
    Vec3 back = EulerFromQuat(QuatFromEuler(e));
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    ExpectNear(back, e, 2e-2f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  ExpectNear(EulerFromQuat(QuatFromEuler({0, -90, 0})), {0, 270, 0});
  ExpectNear(EulerFromQuat(QuatFromEuler({0, 360, 0})), {0, 0, 0});
}

TEST(Euler, YawTurnsRightAndPitchNoseDown) {
  ExpectNear(QuatFromEuler({0, 90, 0}) * kForward, kRight);
  ExpectNear(QuatFromEuler({90, 0, 0}) * kForward, -kUp);
  ExpectNear(QuatFromEuler({0, 0, 90}) * kRight, kUp);
}

TEST(TransformTest, HierarchyPointsAndReparentKeepsWorldPose) {
  Engine engine;
  Scene& s = engine.Scenes().Active();
  Object& parent = s.CreateObject("P");
  Object& child = s.CreateObject("C", &parent);
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetEulerAngles({0, 90, 0});
  // The parent's yaw of 90 turns the child's local +z into world +x, so 2 units ahead of x = 10 is
  // x = 12.
  child.GetTransform().SetLocalPosition({0, 0, 2});
  ExpectNear(child.GetTransform().Position(), {12, 0, 0});
  ExpectNear(child.GetTransform().Forward(), kRight);
  ExpectNear(parent.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 2});

  child.SetParent(nullptr);
  ExpectNear(child.GetTransform().Position(), {12, 0, 0});
  ExpectNear(child.GetTransform().EulerAngles(), {0, 90, 0});
  child.SetParent(&parent);
  ExpectNear(child.GetTransform().LocalPosition(), {0, 0, 2});

  Object& orbit = s.CreateObject("O");
  orbit.GetTransform().SetPosition({1, 0, 0});
  orbit.GetTransform().RotateAround({0, 0, 0}, kUp, 90);
  // A quarter turn about up takes +z to +x, and so +x to -z. LookAt then gets a point, not a
  // direction: from z = -1 towards z = 5 is +z.
  ExpectNear(orbit.GetTransform().Position(), {0, 0, -1});
  orbit.GetTransform().LookAt({0, 0, 5});
  ExpectNear(orbit.GetTransform().Forward(), kForward);
}

TEST(FixedStep, StepsFollowScaledTime) {
  FixedStepClock clock(0.02f);
  int steps = 0;
  for (int i = 0; i < 50; ++i) steps += clock.Advance(0.02f);
  EXPECT_EQ(steps, 50);
  steps = 0;
  for (int i = 0; i < 60; ++i) steps += clock.Advance(1.0f / 60);
  // 60 frames of 1/60 s make 1 s, or 50 steps of 0.02 s. One frame is shorter than a step, so the
  // clock must carry the remainder over; without that it would not step at all.
  EXPECT_EQ(steps, 50);
  EXPECT_EQ(clock.Advance(0.0f), 0);
  EXPECT_EQ(clock.Advance(10.0f), 8) << "an overlong frame is capped";
}

// A stall's excess is dropped, not owed: the frames after it step at the normal rate, or the
// game would run the missed time in bursts of the cap and fall further behind each frame.
TEST(FixedStep, AnOverlongFrameDropsWhatItCannotStep) {
  FixedStepClock clock(0.02f, 8);
  ASSERT_EQ(clock.Advance(10.0f), 8);
  EXPECT_GE(clock.Alpha(), 0.0f);
  EXPECT_LT(clock.Alpha(), 1.0f);
  EXPECT_EQ(clock.Advance(0.0f), 0) << "the excess of the long frame was kept";
  int steps = 0;
  for (int i = 0; i < 10; ++i) steps += clock.Advance(0.02f);
  EXPECT_EQ(steps, 10);
}

// The same through the frame loop: a stalled frame (counted as a third of a second) runs the
// cap's worth of physics steps, and the next frames one step each again.
TEST(FixedStep, TheEngineRecoversFromAStalledFrameAtOnce) {
  struct StepCounter : Subsystem {
    void FixedStep(Engine&, float) override { ++steps; }
    int steps = 0;
  } counter;
  Engine engine;
  engine.AddSubsystem(counter);
  // A third of a second would be 16 steps of 0.02 s; the cap leaves 8.
  engine.Frame(2.0f);
  EXPECT_EQ(counter.steps, 8);
  for (int frame = 1; frame <= 5; ++frame) {
    engine.Frame(0.02f);
    EXPECT_EQ(counter.steps, 8 + frame) << "frame " << frame << " after the stall";
  }
  engine.RemoveSubsystem(counter);
}

TEST(TimeTest, ScaleAndClock) {
  Engine engine;
  engine.GetTime().SetTimeScale(0.5f);
  // 60 frames of 1/60 s add 1 s of unscaled time and, at scale 0.5, half a second of game time.
  engine.RunFrames(60, 1.0f / 60);
  EXPECT_NEAR(engine.GetTime().GameTime(), 0.5, 1e-5);
  EXPECT_NEAR(engine.GetTime().UnscaledTime(), 1.0, 1e-5);
  EXPECT_EQ(engine.GetTime().FrameCount(), 60);
}

}  // namespace
}  // namespace sr
