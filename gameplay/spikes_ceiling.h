#pragma once
// A ceiling spike trap volume: armed when made, it fires once when the player's vehicle
// enters (its sound plays and its animation's "Enable" clip drops the spikes) and removes
// itself 10 s later.

#include <string_view>

#include "engine/core/behaviour.h"

namespace sr {

class PropAnimation;

class SpikesCeiling : public Behaviour {
 public:
  static constexpr std::string_view kPlayerTag = "Player";
  /// Trigger of the trap's animation.
  static constexpr std::string_view kEnableTrigger = "Enable";
  /// Seconds from firing until the component removes itself.
  static constexpr float kRemoveDelay = 10.0f;

  /// Animation of the trap (its "Enable" clip).
  PropAnimation* SpikesCeilingAnimator = nullptr;
  /// The trap is armed.
  bool On = true;

  /// A "Player" collider while armed: the trap fires.
  void OnTriggerEnter(Collider& other) override;

 private:
  void Remove();
};

}  // namespace sr
