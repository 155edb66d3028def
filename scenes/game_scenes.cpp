/*
 * Ties each scene's build index to its name and builder function in the engine's scene manager.
 */
#include "scenes/game_scenes.h"

#include "engine/core/engine.h"

namespace sr {

void RegisterGameScenes(Engine& engine) {
  SceneManager& scenes = engine.Scenes();
  scenes.Register(kStartupScene, "Splash", BuildStartupScene);
  scenes.Register(kMenuScene, "Menu", BuildMenuScene);
  scenes.Register(kGameplayScene, "Gameplay", BuildGameplayScene);
}

}  // namespace sr
