/*
 * Turns a vehicle's contact with the end point into a failed mission on the level manager.
 */
#include "gameplay/ending.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "gameplay/game_manager.h"
#include "saved/saved_state.h"

namespace sr {

void ending::OnTriggerEnter(Collider& other) {
  if (!other.GetObject().CompareTag(kEndPointTag)) return;
  // A mode that was never saved reads as 0 and leaves here.
  if (SavedState::Of(*this).GetInt(keys::kMode, 0) != 1) return;
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  gm->MissionFail();
  gm->gameover = true;
  Log::Info("aya");
}

}  // namespace sr
