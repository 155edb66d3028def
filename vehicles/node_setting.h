#pragma once
// What a waypoint node says about the road at it.

namespace sr {

struct NodeSetting {
  /// The node lies in a braking zone.
  bool brakeing = false;
};

}  // namespace sr
