#include "vehicles/ai_node.h"

#include <glm/geometric.hpp>

#include "engine/core/object.h"

namespace sr {

Vec4 AINode::OnDrawGizmos() {
  if (nextNode) {
    const Vec3 to = nextNode->GetTransform().Position();
    // A successor on the node itself gives no direction to face.
    if (glm::length(to - GetTransform().Position()) > 1e-4f) GetTransform().LookAt(to);
  }
  return nodeSetting.brakeing ? kBrakeingColor : GizmosColor;
}

}  // namespace sr
