#pragma once
// On each lap checkpoint's volume (tagged "LapCheckPoint"): the checkpoint that follows it,
// so the chain closes into a lap. Data only.

#include "engine/core/component.h"

namespace sr {

class Object;

class LapTriggerScript : public Component {
 public:
  /// The following checkpoint; the last one points back to the first (scene data).
  Object* nextTrigger = nullptr;
};

}  // namespace sr
