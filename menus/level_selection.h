#pragma once
// The level page of the menu: one button per career level, open up to the mode's progress,
// a pop-in animation of the buttons each time the page opens, and the start of the gameplay
// scene once a level is chosen.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"

namespace sr {

class Button;
class Object;

class LevelSelection : public Behaviour {
 public:
  /// Build index of the gameplay scene.
  static constexpr int kGameplayScene = 2;

  /// Vehicle page, the target of Back().
  Object* vehicleSelectionPanel = nullptr;
  /// Loading screen shown while the gameplay scene loads.
  Object* loadingPanel = nullptr;
  /// Level k is element k; each button's first child is its lock icon.
  std::vector<Button*> levelButtons;
  /// The one wait every step of the pop-in animation reuses (scaled seconds).
  WaitSeconds wait{0.01f};

  /// Level button k (bound with i = k): stores the level and starts loading the gameplay scene.
  void SelectLevel(int i);
  /// Back button: returns to the vehicle page.
  void Back();
  /// The pop-in animation: scales every level button 0 -> 1.2 -> 0.8 and rests at 0.9, over
  /// 18 waits.
  Routine ButtonsAnim();

  void OnEnable() override;
};

}  // namespace sr
