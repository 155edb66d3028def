#pragma once
// On the mode page: the mode 1 and coins mode cards each play one level. When that level's
// file is damaged the card carries a "DAMAGED" band (checked each time the page opens, so a
// repaired file is seen) and a tap opens a notice instead of loading a level that would only
// send the player back here.

#include <functional>
#include <vector>

#include "engine/core/behaviour.h"

namespace sr {

class Text;

class DamagedModeCards : public Behaviour {
 public:
  /// Whether level k cannot be played (its file is missing or damaged).
  std::function<bool(int)> levelDamaged;
  struct Card {
    /// The level the card plays.
    int level = 0;
    /// Shown while that level is damaged (may be null).
    Object* mark = nullptr;
  };
  std::vector<Card> cards;
  /// Opened by a tap on a damaged card; its message names the mode.
  Object* notice = nullptr;
  Text* message = nullptr;

  /// True (and the notice shown) when `level` cannot be played: the caller does not start it.
  bool Blocks(int level, const char* modeName);
  void CloseNotice();

 protected:
  void OnEnable() override;
};

}  // namespace sr
