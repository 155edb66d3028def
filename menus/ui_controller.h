#pragma once
// Button handler of test builds: opens the scene named "SampleScene".

#include "engine/core/behaviour.h"

namespace sr {

class UIController : public Behaviour {
 public:
  /// Name of the scene Play() opens.
  static constexpr const char* kSampleScene = "SampleScene";

  /// Loads "SampleScene" in place of the current scene (at the end of the frame); a build
  /// without it logs an error and stays.
  void Play();
};

}  // namespace sr
