#pragma once
// The lap checkpoints of a race track: a parent node whose children are the checkpoints in
// driving order. Data only; the vehicles' lap trackers and the AI drivers read it through the
// level manager's `trackInfo`.

#include "engine/core/component.h"

namespace sr {

class Object;

class TrackInfo : public Component {
 public:
  /// Parent of the lap checkpoints, in driving order; child 0 is the first one after the
  /// start (scene data; null: the track has no laps).
  Object* checkPoints = nullptr;
};

}  // namespace sr
