#pragma once
// The surroundings of a track: ground, sky and scenery of a theme. The two shared
// environments are the "meadow" (environment 0: grass, trees, hills, farmhouses, a blue sky)
// and the "canyon" (environment 1: sand, red mesas, rocks, cacti, a warm hazy sky); a level
// with its own surroundings names one of LevelFile::Themes(). Scenery is placed from a fixed
// seed, so a level always looks the same, and kept clear of the tracks it surrounds.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "platform/ground_surface.h"

namespace sr {

/// Metres the ground (and the sea) reaches past the farthest keep-out point: beyond a level's
/// bounds by more than any gameplay camera sees.
inline constexpr float kGroundReach = 1800.0f;

class LevelPalette;
class Object;
class Scene;

/// Tag of the ground (and of the track's verges) in a theme: "Grass", "Sand" or "Snow".
std::string_view SurroundingsSurfaceTag(std::string_view theme);
/// How that ground holds a car back: grass, sand or snow (off the road, all of them).
SurfaceSettings SurroundingsSurface(std::string_view theme);

/// Builds theme `theme`'s ground (its top at y = -0.05, tagged as SurroundingsSurfaceTag,
/// with a GroundSurface of SurroundingsSurface), reaching far enough past `keepOut` that no
/// camera near the track sees its edge,
/// a LevelSky with its look, and its scenery under `parent`, keeping every piece of scenery
/// clear of the `keepOut` points (a track's route) by at least 16 m. Unknown themes build the
/// meadow. Returns the "Surroundings" object.
Object& BuildSurroundings(Scene& scene, Object* parent, std::string_view theme,
                          const std::vector<Vec3>& keepOut, LevelPalette& palette, uint32_t seed);

}  // namespace sr
