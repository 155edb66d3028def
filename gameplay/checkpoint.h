#pragma once
// A checkpoint volume of a level's chain. The player's vehicle passing it counts it on the
// level manager and shows the next one; passing the last one (outside mode 1) wins the level
// and completes it 5 s later. Each checkpoint counts once: its box collider goes when passed.

#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"

namespace sr {

class Object;

class checkpoint : public Behaviour {
 public:
  /// Tag of the colliders that pass checkpoints.
  static constexpr std::string_view kPlayerTag = "Player";
  /// Seconds between the last checkpoint and the completion.
  static constexpr float kWinDelay = 5.0f;

  /// 0: this checkpoint's visible marker, hidden when passed; 1: the next checkpoint, shown.
  std::vector<Object*> Checkpoints;
  /// Carries the sound source played when the checkpoint is passed.
  Object* Sound = nullptr;
  /// Celebration effect shown when the last checkpoint is passed.
  Object* particles = nullptr;

  /// The player's vehicle passes: counted once; the last one (outside mode 1) wins.
  void OnTriggerEnter(Collider& other) override;
  /// Completes the level (scheduled by the last checkpoint).
  void win();

 private:
  bool passed_ = false;
};

}  // namespace sr
