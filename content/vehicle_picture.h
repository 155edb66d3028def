#pragma once
// The picture of a vehicle on the vehicle page (thumbnails and the large picture): with a GL
// renderer, a three-quarter view rendered from the vehicle's 3D model; headless, or when it
// cannot be rendered, a side view facing right drawn from the catalogue's shape and colours —
// hull, cabin and windows, wheels, the features that show from the side, and for bikes the
// frame and the rider.

#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace sr {

class Scene;
struct Sprite;
struct VehicleSpec;

/// Picture size in pixels (2:1).
inline constexpr int kVehiclePictureWidth = 256;
inline constexpr int kVehiclePictureHeight = 128;

/// Draws `spec` on a transparent picture; made once per menu load (no GPU work until drawn).
std::shared_ptr<const Sprite> DrawVehiclePicture(const VehicleSpec& spec);

/// One picture per entry of `specs`, in order, for a page whose pictures sit on `backdrop`
/// (the rendered ones are transparent, their edges blend toward its colour). Each is rendered
/// from the 3D model in `scene` (the shots draw in the next rendered frame, then their studios
/// remove themselves) or, where that is not possible, drawn as a side view. For load time.
std::vector<std::shared_ptr<const Sprite>> MakeVehiclePictures(
    Scene& scene, const std::vector<VehicleSpec>& specs, Vec4 backdrop);

}  // namespace sr
