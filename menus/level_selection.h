#pragma once
// The level page of the menu: one button per career level, open up to the mode's progress,
// a pop-in animation of the buttons each time the page opens, and the start of the gameplay
// scene once a level is chosen.
//
// A level whose file is missing or damaged cannot be played: its button carries a "damaged"
// mark, a tap on it explains instead of starting the level, and it does not hold the career
// up: once progress reaches it, the level after it opens as well (CareerProgress). Nothing of that
// is stored, so the page is as before once the file is repaired.

#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"

namespace sr {

class Button;
class Object;
class Text;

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
  /// Whether career level k cannot be played (its file is missing or damaged); asked each time
  /// the page opens and on each tap. Unset: every level can be played.
  std::function<bool(int)> levelDamaged;
  /// Element k: the mark on level button k shown while level k is damaged (may be null).
  std::vector<Object*> damagedMarks;
  /// Shown when a damaged level's button is tapped, its title and message naming the level
  /// (may be null).
  Object* damagedNotice = nullptr;
  Text* damagedTitle = nullptr;
  Text* damagedMessage = nullptr;

  /// Level button k (bound with i = k): stores the level and starts loading the gameplay scene;
  /// for a damaged level, shows `damagedNotice` instead and stores nothing.
  void SelectLevel(int i);
  /// The notice's button: hides it.
  void CloseDamagedNotice();
  /// Back button: returns to the vehicle page.
  void Back();
  /// The pop-in animation: scales every level button 0 -> 1.2 -> 0.8 and rests at 0.9, over
  /// 18 waits.
  Routine ButtonsAnim();

  void OnEnable() override;
};

}  // namespace sr
