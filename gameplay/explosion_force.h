#pragma once
// A blast when the object is created (placed in a scene or made from a template): every
// physics body with a collider within `radius` is pushed away from the object, lifted a
// little (upward modifier 3 m).

#include "engine/core/behaviour.h"

namespace sr {

class ExplosionForce : public Behaviour {
 public:
  /// Metres by which the blast centre is lowered for the push direction.
  static constexpr float kUpwardsModifier = 3.0f;

  /// Reach of the blast, metres.
  float radius = 5.0f;
  /// Force at the centre, newtons (falling to 0 at `radius`).
  float power = 10.0f;

  /// The blast, once all objects of its creation step are in the world.
  void Start() override;
};

}  // namespace sr
