// The world of the gameplay scene: the sun, the two shared environments and the 27 level
// roots built from the level files, with their start points, headings, time limits and
// rewards for the level manager. Every root and environment starts inactive; the level
// manager activates the chosen ones, and each level's LevelRoot then hands it the level's own
// numbers (checkpoints, laps, AI drivers) and its surroundings put their sky on the renderer.

#include "content/level_builder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/light.h"
#include "gameplay/game_manager.h"
#include "platform/app_paths.h"
#include "scenes/gameplay/scene_parts.h"

namespace sr {
namespace {

void BuildSun(Scene& scene) {
  Object& sun = scene.CreateObject("Sun");
  sun.GetTransform().SetEulerAngles({52.0f, -35.0f, 0.0f});
  Light& light =
      sun.AddComponent<Light>(LightType::Directional, Vec4(1.0f, 0.96f, 0.88f, 1.0f), 1.05f);
  light.shadows = true;
}

}  // namespace

void BuildGameplayLevels(GameplaySceneParts& p) {
  Scene& scene = p.scene;
  GameManager& gm = p.gm;
  BuildSun(scene);

  const AppPaths* paths = scene.GetEngine().Service<AppPaths>();
  // Without the assets every level is a stand-in that is never played (an error line each).
  const std::vector<LevelDef> defs = LoadLevels(paths ? paths->assetsFolder : "");
  LevelBuildContext ctx;
  ctx.fadeRed = p.fadeRed;
  Object& root = scene.CreateObject("Levels");
  for (const LevelDef& def : defs) {
    BuiltLevel b = BuildLevel(scene, &root, def, ctx);
    p.levelNames.push_back(def.name);
    gm.levels.push_back(b.root);
    gm.playerpos.push_back(b.start);
    gm.playerroat.push_back(b.heading);
    if (def.index < GameManager::kCareerLevels) {
      gm.leveltime.push_back(b.timeLimit);
      gm.levelsreward.push_back(b.reward);
    }
  }
  gm.environment = {BuildEnvironment(scene, nullptr, 0, defs, ctx),
                    BuildEnvironment(scene, nullptr, 1, defs, ctx)};
}

}  // namespace sr
