#include <gtest/gtest.h>

#include "engine/render/frame_pacer.h"

namespace sr {
namespace {

TEST(FramePacer, SpacesFramesEvenlyAndStartsAfreshAfterAStall) {
  FramePacer p;
  EXPECT_EQ(p.WaitTime(0.0), 0.0);  // no target: never waits
  p.FrameStarted(0.0);
  EXPECT_EQ(p.WaitTime(0.0), 0.0);

  p.SetTargetFps(50);
  p.FrameStarted(0.0);
  EXPECT_NEAR(p.WaitTime(0.005), 0.015, 1e-9);
  // A frame that starts late keeps the schedule (the next is due 20 ms after the last due).
  p.FrameStarted(0.025);
  EXPECT_NEAR(p.WaitTime(0.025), 0.015, 1e-9);
  // A stall of more than a frame resets the schedule instead of rushing frames out.
  p.FrameStarted(1.0);
  EXPECT_NEAR(p.WaitTime(1.0), 0.02, 1e-9);
  EXPECT_EQ(p.WaitTime(2.0), 0.0);
  p.SetTargetFps(-1);
  EXPECT_EQ(p.WaitTime(1.0), 0.0);
}

}  // namespace
}  // namespace sr
