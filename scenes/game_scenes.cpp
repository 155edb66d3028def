#include "scenes/game_scenes.h"

#include "ads/ads_test_qx.h"
#include "engine/core/engine.h"
#include "menus/ui_controller.h"
#include "platform/developer_options.h"

namespace sr {

void RegisterGameScenes(Engine& engine) {
  SceneManager& scenes = engine.Scenes();
  scenes.Register(kStartupScene, "Splash", BuildStartupScene);
  scenes.Register(kMenuScene, "Menu", BuildMenuScene);
  scenes.Register(kGameplayScene, "Gameplay", BuildGameplayScene);
  if (DeveloperOptions::Of(engine)) {
    // The sample scene the developer panel opens, and the gameplay scene under the name the
    // ad test screen asks for.
    scenes.Register(kSampleScene, UIController::kSampleScene, BuildSampleScene);
    scenes.Register(kAdTestGameplayScene, AdsTest_QX::kGamePlayScene, BuildGameplayScene);
  }
}

}  // namespace sr
