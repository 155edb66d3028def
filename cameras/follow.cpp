#include "cameras/follow.h"

#include "engine/core/object.h"
#include "gameplay/game_manager.h"

namespace sr {

void follow::Update() {
  const GameManager* gm = GameManager::instance;
  if (!gm || !gm->followcheckpoint) return;
  Transform& t = GetTransform();
  const Vec3 target = gm->followcheckpoint->GetTransform().Position();
  // Standing on the target gives no direction: keep the last one.
  if (glm::length(target - t.Position()) > 1e-4f) t.LookAt(target);
}

}  // namespace sr
