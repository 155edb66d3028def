#pragma once
// A list of points placed in the level for a driven route. Data only.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sr {

class AutoDrive : public Component {
 public:
  /// World points of the route, in order (scene data; empty at construction).
  std::vector<Vec3> Points;
};

}  // namespace sr
