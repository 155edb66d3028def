#pragma once
// Logs "1" whenever a collision starts with a vehicle body panel (an object tagged "trunk",
// "front", "hood", one of the glass or door panels, ...): a probe for setting up damage.

#include <array>
#include <string_view>

#include "engine/core/behaviour.h"

namespace sr {

class damageeffect : public Behaviour {
 public:
  /// Tags of the panels that are reported.
  static constexpr std::array<std::string_view, 18> kPanelTags = {
      "trunk",   "front",   "backbumper", "back",   "roof",    "hood",
      "glassF",  "glassB",  "glassR",     "glassL", "glassL1", "glassL2",
      "glassR1", "glassR2", "doorR",      "doorR1", "doorF",   "doorF1"};

  /// Logs "1" for a collision with a panel tag.
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace sr
