#pragma once
// Flowing water: each physics step the water material's main texture offset follows the game
// clock, (game time x scrollSpeed2, -game time x scrollSpeed).

#include "engine/core/behaviour.h"
#include "engine/render/material.h"

namespace sr {

class WaterMove : public Behaviour {
 public:
  /// Texture lengths per second along v (scrollSpeed) and u (scrollSpeed2).
  float scrollSpeed = 0.9f;
  float scrollSpeed2 = 0.9f;
  /// Last offsets set (texture lengths).
  float offset = 0.0f;
  float offset2 = 0.0f;
  /// The water material; when unset, the material of the mesh renderer on the object, taken
  /// when the component starts.
  MaterialPtr material;

  /// Takes the renderer's material when none is set.
  void Start() override;
  /// Moves the texture offset on with the game clock.
  void FixedUpdate() override;
};

}  // namespace sr
