#pragma once
// A panel switcher for trying the gameplay panels out: each control shows one panel in place
// of the in-play panel, or goes back.

#include "engine/core/behaviour.h"

namespace sr {

class Object;

class GamePlayTest : public Behaviour {
 public:
  /// Build index of the menu scene.
  static constexpr int kMenuScene = 1;

  Object* pasuePannel = nullptr;
  Object* gameOverPannel = nullptr;
  Object* gameSuccessPannel = nullptr;
  /// The in-play panel.
  Object* gameOn = nullptr;
  /// Not used.
  Object* lodingPannel = nullptr;

  void btnPause();
  void btnGameOver();
  void btnGameSuccess();
  /// Hides the three panels and shows the in-play panel.
  void btnBack();
  /// Hides the three panels and loads the menu.
  void btnBackMainMenu();

 private:
  void ShowInstead(Object* panel);
  void HidePanels();
};

}  // namespace sr
