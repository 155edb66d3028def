#pragma once
// Buttons of the ad test screen: switch between its two panels, or go to the gameplay scene.

#include "engine/core/behaviour.h"

namespace sr {

class Object;

class AdsTest_QX : public Behaviour {
 public:
  /// Scene name BtnGamePlay loads.
  static constexpr const char* kGamePlayScene = "GamePlay";

  // Scene data.
  Object* MainMenuPannel = nullptr;
  Object* selectionPannel = nullptr;

  /// Shows MainMenuPannel and hides selectionPannel.
  void BtnMainMenu();
  /// Hides MainMenuPannel and shows selectionPannel.
  void BtnSelection();
  /// Loads the scene named "GamePlay".
  void BtnGamePlay();
};

}  // namespace sr
