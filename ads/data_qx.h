#pragma once
// Keeper of the game-wide reward entry point. Once started its object survives every later
// scene load; RewardedAdWatched pays a finished rewarded video through the free coins panel.

#include "engine/core/behaviour.h"

namespace sr {

class Engine;

class Data_QX : public Behaviour {
 public:
  /// Remembers the engine whose running scene RewardedAdWatched searches.
  void OnCreate() override;
  /// Keeps the object across scene loads.
  void Start() override;
  void OnDestroy() override;

  /// A rewarded video has been watched: the active IAPPanel of the running scene pays its
  /// chosen pack; with none active nothing is paid. Needs a Data_QX to have been created.
  static void RewardedAdWatched();
};

}  // namespace sr
