#pragma once
// On a level's root: where the level's cars belong. A car below `floor` or outside the box
// on the ground plan has left the world; the road's centre line, with its half width at each
// point, tells how far off the road a car is and which way the road lies. The level builder
// fills it from the track, spawned pieces included; a new kind of piece only has to add its
// road to the line.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sr {

class TrackBounds : public Component {
 public:
  struct RoadPoint {
    /// On the road's centre line, metres.
    Vec3 position{0.0f};
    /// Half the road's width there, metres.
    float halfWidth = 5.0f;
  };

  /// Corners of the box on the ground plan (x, z), metres.
  Vec2 lo{-1e9f};
  Vec2 hi{1e9f};
  /// Height below which a car has fallen out of the world, metres.
  float floor = -1e9f;
  /// The road's centre line in driving order (a polyline; a lap race's closes on itself).
  std::vector<RoadPoint> road;

  /// Within the box and above the floor.
  bool Inside(Vec3 p) const;

  struct Nearest {
    /// The nearest point of the centre line, metres.
    Vec3 point{0.0f};
    /// Metres beyond the road's edge on the ground plan (0 or less: over the road).
    float beyondEdge = 0.0f;
    bool found = false;
  };
  /// The road nearest to `p` on the ground plan.
  Nearest NearestRoad(Vec3 p) const;
};

}  // namespace sr
