#pragma once
// The game's three scenes by build index: 0 start-up, 1 menu, 2 gameplay; with the developer
// setting also 3, the sample scene, and 4, the gameplay scene by the ad test screen's name.

namespace sr {

class Engine;
class Scene;

inline constexpr int kStartupScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kGameplayScene = 2;
inline constexpr int kSampleScene = 3;
inline constexpr int kAdTestGameplayScene = 4;

/// Registers the scenes with the engine's scene manager (the developer ones when the engine
/// has the developer setting).
void RegisterGameScenes(Engine& engine);

void BuildStartupScene(Scene& scene);
/// The menu: stand, main, vehicle, mode and level pages and their dialogs.
void BuildMenuScene(Scene& scene);
/// Gameplay: every level and vehicle (the chosen ones activated), HUD, panels and cameras.
void BuildGameplayScene(Scene& scene);
/// Developer: a ground with the ten vehicles shown one at a time (CycleCarsAlternative), the
/// shown one driven by the keys without physics (CarMovement), and the frame-rate overlay.
void BuildSampleScene(Scene& scene);

}  // namespace sr
