#pragma once
// Decorative spin of an effect: turns its own object by `rot` every frame.

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace sr {

class Transform;

class ParticleRotator : public Behaviour {
 public:
  /// Its own transform, cached when it starts.
  Transform* m_Transform = nullptr;
  /// Euler degrees per frame about its local axes (scene data).
  Vec3 rot{0.0f};

  void Start() override;
  void Update() override;
};

}  // namespace sr
