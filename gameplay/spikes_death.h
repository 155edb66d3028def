#pragma once
// A spike trap volume: the player's vehicle entering it gets a red screen fade and is put
// back at the trap's spawn point, every time.

#include <string_view>

#include "engine/core/behaviour.h"

namespace sr {

class Object;
class UiAnimation;

class SpikesDeath : public Behaviour {
 public:
  static constexpr std::string_view kPlayerTag = "Player";
  /// Trigger of the fade's animation.
  static constexpr std::string_view kFadeTrigger = "Fade";

  /// Animation of the red screen fade (its "Fade" clip).
  UiAnimation* FadeRed = nullptr;
  /// Where the vehicle is put back.
  Object* Spawn = nullptr;

  /// A "Player" collider: fade, and its object moves to `Spawn`.
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace sr
