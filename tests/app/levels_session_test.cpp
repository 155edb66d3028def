// Many plays in one process, as a long session (or the soak) has them: a level must play
// exactly as it does first, whatever was played before it. Only saved progress carries over,
// and the autopilot's run does not depend on it.

#include <gtest/gtest.h>

#include "app/level_autoplay.h"
#include "tests/support/gamescene_fixture.h"

namespace sr::testing {
namespace {

class LevelsSession : public GameplaySceneFixture {};

// Level 24 is the one that came out differently after others (its landings are the tightest),
// and the chase and a career level before it leave the most behind (an enemy, other roads).
TEST_F(LevelsSession, ALevelPlaysTheSameAfterOthersAsItDoesFirst) {
  const AutoplayReport first = RunAutoplay(engine, {.level = 24});
  ASSERT_TRUE(first.complete) << first.reason;
  for (int level : {0, 25}) {
    const AutoplayReport other = RunAutoplay(engine, {.level = level});
    ASSERT_TRUE(other.complete) << "level " << level << ": " << other.reason;
  }
  const AutoplayReport again = RunAutoplay(engine, {.level = 24});
  EXPECT_TRUE(again.complete) << again.reason;
  // Bit for bit where the game's own clocks say it (the engine's clock only counts on).
  EXPECT_EQ(again.timeUsed, first.timeUsed);
  EXPECT_EQ(again.coins, first.coins);
  EXPECT_EQ(again.checkpoints, first.checkpoints);
  EXPECT_NEAR(again.simulatedSeconds, first.simulatedSeconds, 1e-6);
}

}  // namespace
}  // namespace sr::testing
