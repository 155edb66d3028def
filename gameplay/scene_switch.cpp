/*
 * Queues one delayed call at start; that call loads kMenuScene, whatever `scene` holds.
 */
#include "gameplay/scene_switch.h"

#include "engine/core/engine.h"

namespace sr {

void SceneSwitch::Start() {
  Invoke(&SceneSwitch::Switch, float(time), "Switch");
}

void SceneSwitch::Switch() {
  GetEngine().Scenes().LoadScene(kMenuScene);
}

}  // namespace sr
