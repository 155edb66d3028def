#pragma once
// Builds the objects of a level from its file (level_file.h) into the gameplay scene, and the
// two shared environments.
//
// How the gameplay scene uses it (inside its build step):
//
//   std::vector<LevelDef> defs = LoadLevels(assetsDir);          // 27 levels, never fewer
//   LevelBuildContext ctx;  ctx.fadeRed = <the red screen fade's UiAnimation>;
//   for (const LevelDef& def : defs) {
//     BuiltLevel b = BuildLevel(scene, levelsParent, def, ctx);   // root inactive
//     gm.levels.push_back(b.root);          gm.playerpos.push_back(b.start);
//     gm.playerroat.push_back(b.heading);
//     if (def.index < GameManager::kCareerLevels) {
//       gm.leveltime.push_back(b.timeLimit); gm.levelsreward.push_back(b.reward);
//     }
//   }
//   gm.environment = {BuildEnvironment(scene, nullptr, 0, defs, ctx),
//                     BuildEnvironment(scene, nullptr, 1, defs, ctx)};
//
// The per-level values the level manager holds once for the scene (totalcheckpoint, the AI
// drivers, totalLaps, levelreward of levels 25 and 26, followcheckpoint) are written into it by
// the LevelRoot component on each level root when the level manager activates that level, so
// the scene builder need not set them. The player's vehicles must carry the tag "Player".
//
// A level root "Level<N>" holds: "Start" (the start point), "Track" (static pieces with mesh
// renderers marked for static batching and their colliders: straight road "Road", turn
// surfaces "TurnLower"/"TurnUpper", verges "Grass"/"Sand"/"Snow" named "grassLower" (right)
// and "grassUpper" (left), all on the default layer so the surface probes see them),
// "Checkpoints" (the chain; only the next one is active, each a RespawnPoint for the spawn
// just past it), "Objects" (pickups, hazards,
// gates), "Spawns" (respawn points of the traps) and, for a level with its own surroundings,
// "Surroundings". The level's cars (enemies, race opponents) are scene roots named
// "Level<N>Enemy<k>" and "Level<N>Opponent<k>", so that each is the top of its own hierarchy;
// the LevelRoot activates them with the level, and each carries a TrackRespawn. The root
// carries the level's TrackBounds (the box, the floor and the road's centre line), and pieces
// high above the ground a CatchVolume under them. The root of a stand-in for a damaged file
// (LevelDef::fallback) holds only "Start", and its LevelRoot is marked `damaged`.

#include <memory>
#include <vector>

#include "content/level_file.h"

namespace sr {

class LevelPalette;
class LevelRoot;
class Object;
class Scene;
class UiAnimation;

struct LevelBuildContext {
  /// The red screen fade the spike traps set off ("Fade"); null: no fade.
  UiAnimation* fadeRed = nullptr;
  /// Materials and meshes shared by every level; made by the first build when null.
  std::shared_ptr<LevelPalette> palette;
};

/// What the scene builder hands to the level manager.
struct BuiltLevel {
  /// "Level<N>", inactive; carries LevelRoot.
  Object* root = nullptr;
  /// Start point (playerpos) and heading in degrees (playerroat).
  Object* start = nullptr;
  float heading = 0.0f;
  /// Time limit in seconds (leveltime) and reward in coins (levelsreward).
  float timeLimit = 0.0f;
  int reward = 0;
  /// Checkpoints that complete the level.
  int totalcheckpoint = 0;
  /// The environment the level runs in: 0, 1, or -1 for its own surroundings.
  int environment = 0;
  LevelRoot* info = nullptr;
};

/// Builds `level` under `parent` (null: a root object). Call it inside the scene's build step
/// (or a Scene::BuildScope). `ctx.palette` is filled in when empty.
BuiltLevel BuildLevel(Scene& scene, Object* parent, const LevelDef& level, LevelBuildContext& ctx);

/// Builds shared environment `index` (0 the meadow, 1 the canyon), inactive, with its
/// scenery kept clear of the tracks of the `levels` that run in it.
Object* BuildEnvironment(Scene& scene, Object* parent, int index,
                         const std::vector<LevelDef>& levels, LevelBuildContext& ctx);

}  // namespace sr
