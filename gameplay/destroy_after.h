#pragma once
// Self-destruct timer: the object is destroyed once it has existed `destroyTime` seconds of
// scaled time (effects and debris made at run time).

#include "engine/core/behaviour.h"

namespace sr {

class destroyAfter : public Behaviour {
 public:
  /// Seconds of life.
  float destroyTime = 5.0f;
  /// Seconds counted so far.
  float timer = 0.0f;

  /// Counts the frame's scaled time; destroys the object once it is due.
  void Update() override;
};

}  // namespace sr
