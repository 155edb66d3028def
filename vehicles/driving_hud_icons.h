#pragma once
// The pictures of the driving HUD, drawn at start-up rather than shipped as files: a steering
// wheel (the wheel control and the control-mode button while the wheel is active) and a pair
// of arrow buttons (the control-mode button while touch buttons are active). White on clear,
// so an Image's colour tints them.

#include "engine/render/sprite.h"

namespace sr {

class DrivingHudIcons {
 public:
  /// A ring with three spokes and a hub, `size` x `size` pixels (16..1024).
  static SpritePtr SteeringWheel(int size = 128);
  /// Two rounded buttons with left and right arrows, `size` x `size` pixels (16..1024).
  static SpritePtr TouchButtons(int size = 128);
};

}  // namespace sr
