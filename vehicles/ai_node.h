#pragma once
// A waypoint node placed in the level: it points to its successor and predecessor and may
// mark a braking zone. For the level's debug drawing it turns to face its successor and shows
// as a sphere of radius 1, red in a braking zone, else in its own colour.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "vehicles/node_setting.h"

namespace sr {

class Object;

class AINode : public Component {
 public:
  /// Radius of the node's debug sphere, metres.
  static constexpr float kGizmoRadius = 1.0f;
  /// Colour of a node in a braking zone.
  static constexpr Vec4 kBrakeingColor{1.0f, 0.0f, 0.0f, 1.0f};

  /// The following and the previous node (scene data; null at the ends).
  Object* nextNode = nullptr;
  Object* previousNode = nullptr;
  NodeSetting nodeSetting;
  /// Colour of the debug sphere outside braking zones.
  Vec4 GizmosColor{1.0f, 1.0f, 1.0f, 1.0f};

  /// The debug drawing step: turns the node to face `nextNode` (when set and apart) and
  /// returns the colour of its sphere.
  Vec4 OnDrawGizmos();
};

}  // namespace sr
