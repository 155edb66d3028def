#pragma once
// Hands the level manager its second orbit camera (explosion and slow-motion views) when it
// starts; until then the level manager has none.

#include "engine/core/behaviour.h"

namespace sr {

class Object;

class camactive : public Behaviour {
 public:
  /// The object holding the orbit camera (scene data).
  Object* cam = nullptr;

  void Start() override;
};

}  // namespace sr
