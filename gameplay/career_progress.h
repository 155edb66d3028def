#pragma once
// Which career levels are open. Progress ("Mode<m>LevelsUnlocked") is the highest level index
// the player may start; a level whose file is missing or damaged cannot be played, so it
// never holds the career up: once progress reaches it, the level after it opens as well.
// Nothing of that is stored, so the career is as before once the file is repaired. The level
// page and a damaged level's root (which moves the game on) share the rule.

#include <vector>

namespace sr {

class CareerProgress {
 public:
  /// The highest level index open with progress `progress` when each damaged level reached
  /// counts as passed: every damaged level at or below the reach opens one more. `damaged`
  /// holds one flag per career level; levels past its end count as playable.
  static int OpenUpTo(int progress, const std::vector<bool>& damaged);
};

}  // namespace sr
