#pragma once
// Orbit camera: circles a vehicle by one degree per frame about the vertical axis through it
// (a full circle in 6 s at 60 frames a second). Used for the victory, explosion and
// slow-motion views.

#include "engine/core/behaviour.h"
#include "gameplay/orbit_view.h"

namespace sr {

class Object;

class camerroate : public Behaviour, public OrbitView {
 public:
  /// Degrees the camera moves round its target each frame.
  static constexpr float kDegreesPerFrame = 1.0f;

  /// What to circle; set by the level manager and the slow-motion gate. Nothing moves while
  /// it is null.
  Object* Player = nullptr;

  void Circle(Object* target) override { Player = target; }

  void Update() override;
};

}  // namespace sr
