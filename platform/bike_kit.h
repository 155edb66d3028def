#pragma once
// Names the bike kit shares with the game's scenes.

namespace sr {

/// Object name of the scene's skid-mark manager (the object with the Skidmarks1 component),
/// by which game code finds it.
inline constexpr const char* kSkidMarkManagerName = "Skidmarks";

}  // namespace sr
