/*
 * Puts a manual respawn behind the level's state and a cooldown; the Backspace poll goes through
 * the same checks as the button.
 */
#include "gameplay/back_to_checkpoint.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "gameplay/game_manager.h"
#include "gameplay/track_respawn.h"

namespace sr {

bool BackToCheckpoint::Ask() {
  const GameManager* gm = GameManager::instance;
  if (!gm || !gm->vehicleObj) return false;
  Time& time = GetEngine().GetTime();
  const Object* running = runningWhenActive ? runningWhenActive : gm->gameplayPanel;
  if (running && !running->ActiveInHierarchy()) return false;  // the start lights
  if (gm->win || gm->gameover || gm->isGameOver || time.TimeScale() <= 0.0f) return false;
  // `last_` starts at -1e9, so the first use never waits.
  if (time.GameTime() - last_ < double(kCooldown)) return false;
  auto* respawn = gm->vehicleObj->GetComponent<TrackRespawn>();
  // A refused PutBack returns before `last_` is set, so it costs no cooldown.
  if (!respawn || !respawn->PutBack(true)) return false;
  last_ = time.GameTime();
  return true;
}

void BackToCheckpoint::Update() {
  if (GetEngine().GetInput().GetKeyDown(Key::Backspace)) Ask();
}

}  // namespace sr
