#pragma once
// The chase view the kits' cameras share: a point behind and above a target along its level
// heading, approached with an exponential ease, looking at the target.

#include "engine/core/transform.h"

namespace sr {

/// Moves `camera` towards `distance` metres behind and `height` above `target` (behind along
/// the target's heading on the ground plane), easing over `smoothTime` seconds, and turns it
/// to look at a point just above the target.
void ChaseView(Transform& camera, const Transform& target, float distance, float height,
               float smoothTime, float dt);

}  // namespace sr
