// The race drivers' lane keeping along a closed line: it takes the lane of the grid slot,
// steers a car that has drifted back into it, follows the line round a corner and across
// the loop's join, and finds the line again after a teleport.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vehicles/lane_keeping.h"

namespace sr {
namespace {

// A square loop of side 200 m, clockwise seen from above (every corner a right turn), a
// point every 5 m: north along x = 0, east along z = 200, south, west.
std::vector<Vec3> Square() {
  std::vector<Vec3> p;
  const Vec3 corners[4] = {{0, 0, 0}, {0, 0, 200}, {200, 0, 200}, {200, 0, 0}};
  for (int side = 0; side < 4; ++side) {
    const Vec3 a = corners[side], b = corners[(side + 1) % 4];
    for (int k = 0; k < 40; ++k) p.push_back(a + (b - a) * (float(k) / 40.0f));
  }
  return p;
}

constexpr float kLock = 10.0f;  // wheel degrees at full steering
constexpr float kSpeed = 20.0f;

TEST(RaceLaneKeeping, TakesItsLaneAndSteersBackIntoIt) {
  const std::vector<Vec3> line = Square();
  LaneKeeping keep;
  keep.SetLine(&line);
  keep.TakeLane({3.0f, 0.0f, 50.0f});
  EXPECT_NEAR(keep.lane, 3.0f, 1e-4f) << "right of a line heading north is +x";

  struct Case {
    Vec3 at;
    float yaw;
    int sign;  // of the steering: + right, - left, 0 none
  };
  const Case cases[] = {
      {{3.0f, 0.0f, 60.0f}, 0.0f, 0},    // in the lane, along the line
      {{6.0f, 0.0f, 60.0f}, 0.0f, -1},   // right of the lane: back to the left
      {{0.0f, 0.0f, 60.0f}, 0.0f, +1},   // left of it: to the right
      {{3.0f, 0.0f, 60.0f}, 15.0f, -1},  // heading off to the right
      {{3.0f, 0.0f, 60.0f}, 345.0f, +1},
      // Closing on the lane faster than its error asks: it eases off.
      {{6.0f, 0.0f, 60.0f}, 350.0f, +1},
  };
  for (const Case& c : cases) {
    const float steer = keep.Steer(c.at, c.yaw, 0.0f, kSpeed, kLock);
    if (c.sign == 0)
      EXPECT_NEAR(steer, 0.0f, 1e-3f);
    else
      EXPECT_EQ(steer > 0.0f ? 1 : -1, c.sign) << c.at.x << " yaw " << c.yaw << ": " << steer;
    EXPECT_LE(std::fabs(steer), 1.0f);
  }
  EXPECT_NEAR(keep.Steer({6.0f, 0.0f, 60.0f}, 0.0f, 0.0f, kSpeed, kLock),
              -keep.Steer({0.0f, 0.0f, 60.0f}, 0.0f, 0.0f, kSpeed, kLock), 1e-4f)
      << "symmetric about the lane";
  // Turning towards the lane already counts: the heading a moment ahead is what is steered.
  EXPECT_GT(keep.Steer({3.0f, 0.0f, 60.0f}, 0.0f, -20.0f, kSpeed, kLock), 0.0f);
}

TEST(RaceLaneKeeping, TurnsWithTheLineAndCrossesTheLoopsJoin) {
  const std::vector<Vec3> line = Square();
  LaneKeeping keep;
  keep.SetLine(&line);
  keep.lane = 0.0f;
  // Just before the first corner, heading north: the line a moment ahead heads east.
  EXPECT_GT(keep.Steer({0.0f, 0.0f, 196.0f}, 0.0f, 0.0f, kSpeed, kLock), 0.5f);
  // Round the join of the loop (the last side runs west back to the first point), heading
  // west on the line: nothing to correct; just past the join heading north: nothing either.
  EXPECT_NEAR(keep.Steer({8.0f, 0.0f, 0.0f}, 270.0f, 0.0f, 1.0f, kLock), 0.0f, 0.02f);
  EXPECT_NEAR(keep.Steer({0.0f, 0.0f, 8.0f}, 0.0f, 0.0f, 1.0f, kLock), 0.0f, 0.02f);
  EXPECT_NEAR(keep.Offset(), 0.0f, 1e-4f);
  // Put far away (a respawn on the other side of the loop), it finds the line there.
  keep.Steer({203.0f, 0.0f, 100.0f}, 180.0f, 0.0f, kSpeed, kLock);
  EXPECT_NEAR(keep.Offset(), -3.0f, 1e-3f) << "heading south, +x is on the left";
}

TEST(RaceLaneKeeping, WithoutALineItDoesNothing) {
  LaneKeeping keep;
  const std::vector<Vec3> one{Vec3(0.0f)};
  EXPECT_FALSE(keep.HasLine());
  keep.SetLine(&one);
  EXPECT_FALSE(keep.HasLine());
  keep.TakeLane({4.0f, 0.0f, 0.0f});
  EXPECT_EQ(keep.lane, 0.0f);
  EXPECT_EQ(keep.Steer({4.0f, 0.0f, 0.0f}, 90.0f, 0.0f, kSpeed, kLock), 0.0f);
}

}  // namespace
}  // namespace sr
