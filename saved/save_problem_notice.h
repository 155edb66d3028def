#pragma once
// Tells the player, once per run, that progress has stopped being saved (a full disk, a
// read-only or unreachable save file): a banner over whatever is on screen, "Progress can't
// be saved: " and the reason, for a few seconds. Play goes on; the store keeps logging each
// failed write. Its object survives scene loads, so one notice serves every scene.

#include <string_view>

#include "engine/core/behaviour.h"

namespace sr {

class Object;
class Text;

class SaveProblemNotice : public Behaviour {
 public:
  /// What the banner says before the store's reason.
  static constexpr std::string_view kPrefix = "Progress can't be saved: ";

  // Scene data.
  /// Shown while the notice is up; hidden otherwise.
  Object* banner = nullptr;
  Text* message = nullptr;
  /// How long the banner stays, in real seconds (a paused game does not hold it).
  float showSeconds = 8.0f;

  void Start() override;
  void Update() override;

 private:
  float left_ = 0.0f;
};

}  // namespace sr
