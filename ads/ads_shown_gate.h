#pragma once
// Holds back the placements under it until the game shows ads at all: each time its object is
// enabled, its children are shown only once the first game-end placement has switched "AdsShow"
// on, so a new player meets no interstitial before finishing a first level (as the placement
// scheduler's own placements wait for it). Put self-contained placements (ChartBoostGeneric)
// on a child.

#include "engine/core/behaviour.h"

namespace sr {

class AdsShownGate : public Behaviour {
 public:
  void OnEnable() override;
};

}  // namespace sr
