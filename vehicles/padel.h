#pragma once
// Turns a bicycle's crank (the node this sits on) and its two pedals in step with the bike's
// speed, every physics step: forwards in a forward gear, backwards at twice the rate in
// neutral or reverse, not at all while standing. The angles are per step, so the crank's
// rate follows the physics step rate. The stunt operations are binding targets that do
// nothing.

#include "engine/core/behaviour.h"

namespace sr {

class BikeMotion;
class Object;

class Padel : public Behaviour {
 public:
  /// The bike whose speed and gear drive the crank (null: nothing turns).
  BikeMotion* linkToBike = nullptr;
  /// The pedals (either may be null).
  Object* pedalLeft = nullptr;
  Object* pedalRight = nullptr;

  /// Turns the crank and pedals by the bike's speed and gear.
  void FixedUpdate() override;

  /// Stunt targets for scene bindings; each does nothing.
  void StuntHoldForOneSecond() {}
  void EnergyWaste() {}
  void StuntBunnyHope() {}
  void StuntManual() {}
  void StuntBackFlip360() {}
  void StuntTurnLeft180() {}
  void StuntBunnyShiftRight() {}

 private:
  void TurnBy(float degrees);
};

}  // namespace sr
