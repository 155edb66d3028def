#pragma once
// On an enemy vehicle: the player's vehicle wrecks it by ramming. Every collision with an
// object tagged "Player" at a relative speed of at least `minimumHit` adds that speed to
// `damage`; once `damage` reaches `health` the enemy's `Dead()` runs and, when `wins`, its
// `win()` completes the level for the player a moment later.

#include <string_view>

#include "engine/core/behaviour.h"

namespace sr {

class EnemyRam : public Behaviour {
 public:
  static constexpr std::string_view kPlayerTag = "Player";
  /// Seconds between the wreck and the win, so the fire is seen.
  static constexpr float kWinDelay = 1.0f;

  /// Relative speed (m/s) of ramming that wrecks the vehicle, summed over the hits.
  float health = 24.0f;
  /// Slowest hit that counts, m/s.
  float minimumHit = 3.0f;
  /// The wreck wins the level.
  bool wins = true;
  /// Ramming taken so far, m/s.
  float damage = 0.0f;
  /// The vehicle is wrecked.
  bool wrecked = false;

  /// A hit by the player's vehicle.
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void Win();
};

}  // namespace sr
