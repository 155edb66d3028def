#pragma once
// What a bicycle's pedal animation (Padel) reads of the bike, taken from the vehicle physics
// component on the same object: its speed along the bike and its gear.

#include "engine/core/component.h"
#include "vehicles/bike_motion.h"

namespace sr {

class VehiclePhysics;

class GameplayBikeMotion : public Component, public BikeMotion {
 public:
  /// Speed along the bike, km/h (negative rolling back); 0 without a physics component.
  float CurrentSpeed() const override;
  /// The automatic gearbox's gear; 0 without a physics component.
  int CurrentGear() const override;

  /// Takes the vehicle physics component of its object.
  void OnCreate() override;

 private:
  const VehiclePhysics* physics_ = nullptr;
};

}  // namespace sr
