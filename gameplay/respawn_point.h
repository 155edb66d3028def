#pragma once
// On a trigger volume a car drives through (a checkpoint, a lap checkpoint): from then on a
// car put back by TrackRespawn is put back at `pose`, on the road, facing along the track.

#include "engine/core/component.h"

namespace sr {

class Object;

class RespawnPoint : public Component {
 public:
  /// Where the car goes: its position (on the road surface) and its heading (scene).
  Object* pose = nullptr;
};

}  // namespace sr
