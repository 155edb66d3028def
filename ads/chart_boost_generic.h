#pragma once
// A self-contained interstitial placement: placed on a panel, it shows an interstitial each
// time the panel is enabled, Chartboost first, then its own fixed orders of AppLovin, AdMob
// and the video ad network, without counters or an internet check. The first main-menu
// placement of a run waits `delay` seconds; game-end placements alternate between two orders.

#include "ads/call_type.h"
#include "engine/core/behaviour.h"

namespace sr {

class ChartBoostGeneric : public Behaviour {
 public:
  // Scene data.
  CallType CallTypeName = CallType::MainMenu;
  /// Seconds before the first main-menu interstitial of the run.
  float delay = 3.0f;

  // Process-wide.
  /// True until the first main-menu placement of the run.
  static bool firstTimeOnMainMenu;
  /// Flips at each game-end placement; order A when true.
  static bool firstEnd;

  /// Caches Chartboost interstitials at the four locations where none is cached.
  void OnCreate() override;
  /// The placement.
  void OnEnable() override;
  /// The delayed first main-menu interstitial.
  void MainMenuDelay();

  /// AppLovin, then AdMob, then the video ad network.
  static void OrderA();
  /// AdMob, then AppLovin, then the video ad network.
  static void OrderB();

  /// Puts the process-wide values back to their values at process start (tests).
  static void ResetForTests();
};

}  // namespace sr
