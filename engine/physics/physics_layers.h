#pragma once
// Physics layers and masks. Every object has a layer 0..31 (Object::Layer); a mask has bit n
// set for layer n. Layer 2 is "Ignore Raycast": queries that take the default mask skip it.
// Which layers collide is a matrix on the PhysicsWorld (all pairs collide by default).

#include <cstdint>

namespace sr {

using LayerMask = uint32_t;

inline constexpr int kDefaultLayer = 0;
/// Objects on this layer are skipped by queries that use kDefaultRaycastLayers.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kLayerCount = 32;

inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
/// What ray casts and overlaps hit when no mask is given: every layer but "Ignore Raycast".
inline constexpr LayerMask kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

/// The mask with only `layer` (0..31) set.
constexpr LayerMask LayerBit(int layer) {
  return 1u << (layer & 31);
}

/// Whether a query reports trigger colliders. Queries ignore triggers unless asked, so a ray
/// cast from inside a trigger volume sees the ground, not the volume.
enum class QueryTriggers { Ignore, Collide };

}  // namespace sr
