#pragma once
// A button handler that switches an ad object off.

#include "engine/core/behaviour.h"

namespace sr {

class Object;

class adsoff : public Behaviour {
 public:
  /// Scene data: the object to deactivate.
  Object* ads = nullptr;

  /// Deactivates `ads`.
  void adsfalse();
};

}  // namespace sr
