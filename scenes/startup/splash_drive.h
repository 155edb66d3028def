#pragma once
// The start-up scene's backdrop: the splash vehicle on its endless road (see the .cpp).

namespace sr {

class Object;
class Scene;
struct VehicleSpec;

/// Builds the road, the meadow, the sun, the splash vehicle of `spec` and the camera riding
/// behind it into `scene`; returns the vehicle.
Object& BuildSplashDrive(Scene& scene, const VehicleSpec& spec);

}  // namespace sr
