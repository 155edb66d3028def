#pragma once
// A volume along the track that adds the next track piece when the player's vehicle enters:
// the piece is made from the scene-set template at `pos`, unrotated, and the volume's box
// collider goes, so it fires once.

#include <string_view>

#include "engine/core/behaviour.h"
#include "gameplay/object_template.h"

namespace sr {

class Object;

class newpath : public Behaviour {
 public:
  static constexpr std::string_view kPlayerTag = "Player";

  /// Template of the track piece (scene data).
  ObjectTemplate perfeb;
  /// Where the piece is placed.
  Object* pos = nullptr;

  /// The player's vehicle enters: the piece is made, once.
  void OnTriggerEnter(Collider& other) override;

 private:
  bool fired_ = false;
};

}  // namespace sr
