#pragma once
// On a vehicle of the mode-1 level: reaching the level's end point ("EndPoint") loses the
// level at once. Outside mode 1 it does nothing.

#include <string_view>

#include "engine/core/behaviour.h"

namespace sr {

class ending : public Behaviour {
 public:
  static constexpr std::string_view kEndPointTag = "EndPoint";

  /// In mode 1, an "EndPoint" volume fails the level.
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace sr
