#pragma once
// The picture of a vehicle on the vehicle page (thumbnails and the large picture): a side view
// facing right drawn from the catalogue's shape and colours — hull, cabin and windows, wheels,
// the features that show from the side, and for bikes the frame and the rider.

#include <memory>

namespace sr {

struct Sprite;
struct VehicleSpec;

/// Picture size in pixels (2:1).
inline constexpr int kVehiclePictureWidth = 256;
inline constexpr int kVehiclePictureHeight = 128;

/// Draws `spec` on a transparent picture; made once per menu load (no GPU work until drawn).
std::shared_ptr<const Sprite> DrawVehiclePicture(const VehicleSpec& spec);

}  // namespace sr
