#pragma once
// The game's three scenes by build index: 0 start-up, 1 menu, 2 gameplay.

namespace sr {

class Engine;
class Scene;

inline constexpr int kStartupScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kGameplayScene = 2;

/// Registers the scenes with the engine's scene manager.
void RegisterGameScenes(Engine& engine);

void BuildStartupScene(Scene& scene);
/// The menu: stand, main, vehicle, mode and level pages and their dialogs.
void BuildMenuScene(Scene& scene);
/// Gameplay: every level and vehicle (the chosen ones activated), HUD, panels and cameras.
void BuildGameplayScene(Scene& scene);

}  // namespace sr
