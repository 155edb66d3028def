#pragma once
// The game's ad loading panel template: a dimmed full-screen "Loading..." page over the game
// canvases (below the ads themselves) that removes itself 0.3 s after it appears
// (DestroyAdsLoadPannel). AdsCaller_QX.AdLoadingPannel takes it.

namespace sr {

class Object;
class Scene;

/// Canvas order of the loading panel: above every game canvas, below the ads.
inline constexpr int kAdLoadingPanelSortOrder = 20000;

/// Builds one loading panel in `scene` and returns its root.
Object* BuildAdLoadingPanel(Scene& scene);

}  // namespace sr
