#pragma once
// On an enemy vehicle: a water splash while it drives fast through water, its wreck
// (`Dead()`: fire, no more collisions or driving, gone 10 s later) and a win for the player
// (`win()`). What calls `Dead()` and `win()` is scene data.

#include <string_view>

#include "engine/core/behaviour.h"

namespace sr {

class Object;

class enemyhealth : public Behaviour {
 public:
  static constexpr std::string_view kWaterTag = "water";
  /// Speed (km/h, from the vehicle physics component) above which water splashes.
  static constexpr float kSplashSpeed = 5.0f;
  /// Seconds a wreck stays before the vehicle object is destroyed.
  static constexpr float kWreckLife = 10.0f;

  /// Fire effect shown on the wreck.
  Object* fireparticles = nullptr;
  /// Not used by the code.
  Object* enemybar = nullptr;
  /// Splash effect shown while driving fast through water.
  Object* watersplash = nullptr;
  /// Not used by the code.
  bool once = false;
  bool die = false;

  /// Splash while fast in "water", as long as the level is undecided.
  void OnTriggerStay(Collider& other) override;

  /// Wrecks the vehicle: fire, a kinematic body without its box collider, vehicle physics or
  /// AI driver; the object is destroyed 10 s later.
  void Dead();
  /// The player wins the level at once.
  void win();
};

}  // namespace sr
