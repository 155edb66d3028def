/*
 * Follows the target in LateUpdate through ChaseView, but only in third-person mode; otherwise, or
 * without a target, the transform stays put.
 */
#include "platform/car_camera.h"

#include "engine/core/engine.h"
#include "platform/chase_view.h"

namespace sr {

void CarCamera::LateUpdate() {
  Object* t = target.Get();
  if (mode != CarCameraMode::ThirdPerson || !t) return;
  ChaseView(GetTransform(), t->GetTransform(), distance, height, smoothTime,
            GetEngine().GetTime().DeltaTime());
}

}  // namespace sr
