#include "gameplay/checkpoint.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "gameplay/game_manager.h"
#include "gameplay/level_links.h"
#include "saved/saved_state.h"

namespace sr {

void checkpoint::OnTriggerEnter(Collider& other) {
  // Several colliders of one vehicle may enter in the same step, before the removed box
  // collider is gone; the flag keeps the count at one.
  if (passed_ || !other.GetObject().CompareTag(kPlayerTag)) return;
  GameManager* gm = GameManager::instance;
  if (!gm) {
    Log::Error("checkpoint \"{}\": no level manager in the scene", GetObject().Path());
    return;
  }
  passed_ = true;
  levellinks::PlaySound(Sound);
  ++gm->CollectCheckPoint;
  if (auto* box = GetObject().GetComponent<BoxCollider>()) box->Destroy();

  if (SavedState::Of(*this).GetInt(keys::kMode, 0) != 1 &&
      gm->CollectCheckPoint == gm->totalcheckpoint) {
    levellinks::SetActive(particles, true);
    gm->win = true;
    GetTransform().SetLocalScale(Vec3(0.0f));
    Invoke(&checkpoint::win, kWinDelay, "win");
    return;
  }
  levellinks::SetActive(levellinks::At(Checkpoints, 0), false);
  levellinks::SetActive(levellinks::At(Checkpoints, 1), true);
}

void checkpoint::win() {
  if (GameManager* gm = GameManager::instance) gm->MissionComplete();
}

}  // namespace sr
