#pragma once
// The four interstitial placements of the game.

namespace sr {

enum class AdLocation { MainMenu = 0, Selection = 1, Pause = 2, GameEnd = 3 };

}  // namespace sr
