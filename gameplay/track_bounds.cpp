/*
 * Tests a position against the level's box and floor, and finds the closest road point by
 * projecting onto each centre line segment in x and z.
 */
#include "gameplay/track_bounds.h"

#include <glm/geometric.hpp>

namespace sr {

bool TrackBounds::Inside(Vec3 p) const {
  return p.y >= floor && p.x >= lo.x && p.x <= hi.x && p.z >= lo.y && p.z <= hi.y;
}

TrackBounds::Nearest TrackBounds::NearestRoad(Vec3 p) const {
  Nearest best;
  float bestD = 1e30f;
  const Vec2 q{p.x, p.z};
  for (size_t i = 0; i + 1 < road.size(); ++i) {
    const Vec2 a{road[i].position.x, road[i].position.z};
    const Vec2 b{road[i + 1].position.x, road[i + 1].position.z};
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Clamping keeps the point on the segment; ends within 1 mm count as one point, which avoids
    // dividing by zero.
    const float t = len2 > 1e-6f ? Clamp01(glm::dot(q - a, ab) / len2) : 0.0f;
    const float d = glm::length(q - (a + ab * t));
    if (d >= bestD) continue;
    bestD = d;
    best.point = road[i].position + (road[i + 1].position - road[i].position) * t;
    // With half widths 4 and 6, t 0.5 and d 7, this gives 2.
    best.beyondEdge = d - Lerp(road[i].halfWidth, road[i + 1].halfWidth, t);
    best.found = true;
  }
  if (road.size() == 1) {
    best.point = road[0].position;
    best.beyondEdge = glm::length(q - Vec2(best.point.x, best.point.z)) - road[0].halfWidth;
    best.found = true;
  }
  return best;
}

}  // namespace sr
