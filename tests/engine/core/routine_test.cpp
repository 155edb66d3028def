/*
 * Checks how coroutines and delayed calls on a behaviour follow game time and the life of their
 * object. Runner's routines push numbers into steps as they pass each wait, so a test runs a known
 * number of frames and compares the list. StartRoutine runs a routine up to its first wait at
 * once; after that the engine's frames resume it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace sr {
namespace {

class Runner : public Behaviour {
 public:
  std::vector<int> steps;
  Routine Waits() {
    steps.push_back(1);
    co_await WaitSeconds(1.0f);
    steps.push_back(2);
    co_await NextFrame();
    steps.push_back(3);
  }
  Routine Child() {
    co_await WaitSeconds(0.5f);
    co_yield 7;
    co_yield 9;
  }
  Routine Parent() {
    // Child is awaited in two ways: through a handle, which keeps the last yielded value (7, then
    // 9, so 9 is recorded), and directly, where the yields are ignored.
    RoutineHandle h = StartRoutine(Child());
    co_await h;
    steps.push_back(h.LastValueOr(-1));
    co_await Child();
    steps.push_back(100);
  }
  void Later() { steps.push_back(42); }
};

class Routines : public ::testing::Test {
 protected:
  Engine engine;
  // Initialised from engine, so it must stay declared after it.
  Runner& runner = engine.Scenes().Active().CreateObject("R").AddComponent<Runner>();
};

// The wait of 1 s ends on frame 60, not 59, and NextFrame resumes on the frame after that.
TEST_F(Routines, WaitsScaledSecondsAndFrames) {
  runner.StartRoutine(runner.Waits());
  EXPECT_EQ(runner.steps, std::vector<int>{1}) << "runs to its first wait at once";
  engine.RunFrames(59, 1.0f / 60);
  EXPECT_EQ(runner.steps, std::vector<int>{1});
  engine.Frame(1.0f / 60);
  EXPECT_EQ(runner.steps, (std::vector<int>{1, 2}));
  engine.Frame(1.0f / 60);
  EXPECT_EQ(runner.steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(engine.Routines().RunningCount(), 0);
}

TEST_F(Routines, TimeScaleZeroFreezesRoutinesAndDelayedCalls) {
  runner.StartRoutine(runner.Waits());
  runner.Invoke(&Runner::Later, 0.5f);
  engine.GetTime().SetTimeScale(0.0f);
  engine.RunFrames(600, 1.0f / 60);
  EXPECT_EQ(runner.steps, std::vector<int>{1});
  engine.GetTime().SetTimeScale(1.0f);
  engine.RunFrames(60, 1.0f / 60);
  // The delayed call at 0.5 s comes before the wait ends at 1 s. Step 3 is missing because it
  // needs one more frame.
  EXPECT_EQ(runner.steps, (std::vector<int>{1, 42, 2}));
}

TEST_F(Routines, NestedRoutinesAndLastYieldedValue) {
  runner.StartRoutine(runner.Parent());
  engine.RunFrames(120, 1.0f / 60);
  EXPECT_EQ(runner.steps, (std::vector<int>{9, 100}));
}

// Later still runs at 0.1 s although its object is inactive, while steps 2 and 3 never come.
TEST_F(Routines, DeactivationStopsRoutinesButDelayedCallsStay) {
  RoutineHandle h = runner.StartRoutine(runner.Waits());
  runner.Invoke(&Runner::Later, 0.1f);
  runner.GetObject().SetActive(false);
  EXPECT_TRUE(h.Done());
  engine.RunFrames(120, 1.0f / 60);
  EXPECT_EQ(runner.steps, (std::vector<int>{1, 42}));
}

TEST_F(Routines, DestructionKillsRoutinesAndDelayedCalls) {
  runner.StartRoutine(runner.Waits());
  runner.Invoke(&Runner::Later, 0.5f);
  runner.GetObject().Destroy();
  engine.RunFrames(120, 1.0f / 60);
  EXPECT_EQ(engine.Routines().RunningCount(), 0);
  EXPECT_FALSE(engine.Routines().IsInvoking(nullptr, nullptr));
}

TEST_F(Routines, SeveralDelayedCallsAndCancelByName) {
  runner.Invoke(&Runner::Later, 0.2f, "a");
  runner.Invoke(&Runner::Later, 0.4f, "b");
  runner.Invoke(&Runner::Later, 0.6f, "a");
  // Removes both calls named "a", so only the one at 0.4 s is left to fire.
  runner.CancelInvoke("a");
  EXPECT_TRUE(runner.IsInvoking("b"));
  engine.RunFrames(60, 1.0f / 60);
  EXPECT_EQ(runner.steps, std::vector<int>{42});
}

TEST_F(Routines, StoppingItselfFromInsideIsSafe) {
  struct Self : Behaviour {
    int after = 0;
    Routine Run() {
      co_await NextFrame();
      // Stops the routine that is making this call. The body runs on to its next co_await and is
      // never resumed from there, so after stays 0.
      StopAllRoutines();
      co_await NextFrame();
      ++after;
    }
  };
  auto& s = engine.Scenes().Active().CreateObject("S").AddComponent<Self>();
  s.StartRoutine(s.Run());
  engine.RunFrames(5, 1.0f / 60);
  EXPECT_EQ(s.after, 0);
  EXPECT_EQ(engine.Routines().RunningCount(), 0);
}

}  // namespace
}  // namespace sr
