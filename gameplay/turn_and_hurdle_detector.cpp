/*
 * Checks both tags, switches off the marker's collider, then finds the vehicle physics and starts
 * its spin. The collider goes first, so an entry without that component uses up the marker too.
 */
#include "gameplay/turn_and_hurdle_detector.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "platform/vehicle_physics.h"

namespace sr {

void TurnAndHurdleDetector::OnTriggerEnter(Collider& other) {
  Object& entering = other.GetObject();
  if (!entering.CompareTag(kPlayerTag) || !GetObject().CompareTag(kHurdleTag)) return;
  // Fire once: the marker's own volume goes out of the world.
  if (auto* own = GetObject().GetComponent<Collider>()) own->SetEnabled(false);

  // The collider may sit on a child, while the component is looked up on the topmost parent.
  Object* root = &entering;
  while (root->Parent()) root = root->Parent();
  auto* vehicle = root->GetComponent<VehiclePhysics>();
  if (!vehicle) {
    Log::Error("TurnAndHurdleDetector \"{}\": \"{}\" has no vehicle physics component to spin",
               GetObject().Path(), root->Path());
    return;
  }
  StartRoutine(vehicle->Spin(TurnMode));
}

}  // namespace sr
