#pragma once
// What the ground under a wheel does to a car of the vehicle physics kit. Put it on the object
// of a collider that cars drive on when that ground is not road: grass, sand, snow. A wheel on
// ground without one is on road (full grip, no extra resistance).
//
// Grip multiplies the tyre's friction curves; rolling resistance pulls back with a share of the
// wheel's load; drag pulls back in proportion to speed, as soft ground churning under the
// tyres does, so that on a surface with drag a car's top speed stays well below its road speed
// whatever its power.

#include "engine/core/component.h"

namespace sr {

struct SurfaceSettings {
  /// Multiplies the tyres' forward and sideways grip, 0..1.
  float grip = 1.0f;
  /// Force against the motion, as a share of the wheel's load (N per N).
  float rollingResistance = 0.0f;
  /// Deceleration per unit of speed, 1/s, for the quarter of the car's mass on each wheel.
  float drag = 0.0f;
  /// Off the road: the game puts back a car that stays on such ground.
  bool offRoad = false;

  /// Road: full grip, nothing more.
  static SurfaceSettings Road() { return {}; }
  static SurfaceSettings Grass() { return {0.75f, 0.10f, 0.20f, true}; }
  static SurfaceSettings Sand() { return {0.65f, 0.20f, 0.28f, true}; }
  static SurfaceSettings Snow() { return {0.50f, 0.06f, 0.16f, true}; }
};

class GroundSurface : public Component {
 public:
  GroundSurface() = default;
  explicit GroundSurface(const SurfaceSettings& s) : settings(s) {}

  SurfaceSettings settings;
};

}  // namespace sr
