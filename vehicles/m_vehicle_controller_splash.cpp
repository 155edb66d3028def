/*
 * Holds the vehicle's throttle fully open every frame and, when the named trigger is entered,
 * shifts one road piece by its length and picks the piece for the next entry. canTriggerEnter
 * closes on each move and a delayed call opens it again.
 */
#include "vehicles/m_vehicle_controller_splash.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "platform/vehicle_physics.h"

namespace sr {

void M_VehicleControllerSplash::Start() {
  vc = Ref<VehiclePhysics>(GetObject().GetComponent<VehiclePhysics>());
  if (!vc)
    Log::Error("M_VehicleControllerSplash on \"{}\": no vehicle physics component on the object",
               GetObject().Path());
  currentPath = path2;
}

void M_VehicleControllerSplash::Update() {
  if (VehiclePhysics* vehicle = vc.Get()) vehicle->input.throttle = 1.0f;
}

void M_VehicleControllerSplash::EnableTriggerEnter() {
  canTriggerEnter = true;
}

void M_VehicleControllerSplash::OnTriggerEnter(Collider& other) {
  if (other.GetObject().Name() != kTriggerName || !canTriggerEnter) return;
  canTriggerEnter = false;
  Invoke(&M_VehicleControllerSplash::EnableTriggerEnter, kTriggerPause, "EnableTriggerEnter");
  if (currentPath) {
    currentPath->GetTransform().Translate({0.0f, 0.0f, -kPieceLength}, true);
  } else {
    Log::Error("M_VehicleControllerSplash on \"{}\": no road piece to move (path1, path2)",
               GetObject().Path());
  }
  // flag is still false on the first move, so path2 is chosen twice running before the pieces
  // start to alternate.
  currentPath = flag ? path1 : path2;
  flag = !flag;
}

}  // namespace sr
