#pragma once
// The 3D set of the menu scene: the vehicle display stand under an evening sky, its lights, the
// stand camera that orbits it, and one model per vehicle standing by to drop onto it.

#include <vector>

#include "content/vehicle_catalog.h"

namespace sr {

class Object;
class Scene;

/// What the set gives the vehicle page.
struct MenuStand {
  /// "Stand": the centre the camera orbits.
  Object* root = nullptr;
  /// "Main Camera", tagged "MainCamera", carrying SelectionCamMovemoment.
  Object* camera = nullptr;
  /// "Stand/Vehicles/Vehicle<i>" by vehicle index: vehicle 0 resting on the stand, the others
  /// inactive and kinematic at the drop height; each carries a rigid body and a box collider.
  std::vector<Object*> vehicles;
};

/// Builds the set in `scene`; sets the renderer's sky, light and fog when there is one.
MenuStand BuildMenuStand(Scene& scene, const std::vector<VehicleSpec>& vehicles);

}  // namespace sr
