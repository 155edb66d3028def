/*
 * Publishes `cam` as `newcam` at start, replacing any earlier value even when `cam` is null.
 */
#include "cameras/camactive.h"

#include "engine/core/log.h"
#include "gameplay/game_manager.h"

namespace sr {

void camactive::Start() {
  if (GameManager* gm = GameManager::instance)
    gm->newcam = cam;
  else
    Log::Error("camactive: no level manager to give the orbit camera to");
}

}  // namespace sr
