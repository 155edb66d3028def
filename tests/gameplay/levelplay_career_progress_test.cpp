// Which career levels open: the rule the level page and a damaged level's root share.

#include <gtest/gtest.h>

#include <vector>

#include "gameplay/career_progress.h"

namespace sr {
namespace {

// A damaged level the player has reached counts as passed, so it never holds the career up;
// one not yet reached, or one already behind the progress, opens nothing more.
TEST(CareerProgress, EachDamagedLevelReachedOpensOneMore) {
  struct Case {
    const char* what;
    int progress;
    std::vector<int> damaged;
    int open;
  };
  const Case cases[] = {
      {"nothing damaged", 5, {}, 5},
      {"the level progress reached", 5, {5}, 6},
      {"two in a row from there", 5, {5, 6}, 7},
      {"one passed before (its skip kept)", 8, {3}, 9},
      {"one not reached yet", 5, {9}, 5},
      {"the first level", 0, {0}, 1},
      {"the last level", 24, {24}, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<bool> damaged(25, false);
    for (int k : c.damaged) damaged[size_t(k)] = true;
    EXPECT_EQ(CareerProgress::OpenUpTo(c.progress, damaged), c.open);
  }
}

}  // namespace
}  // namespace sr
