/*
 * Follows the target in LateUpdate through ChaseView, passing the frame's delta time; without a
 * target the transform is untouched.
 */
#include "platform/bike_camera.h"

#include "engine/core/engine.h"
#include "platform/chase_view.h"

namespace sr {

void BikeCamera::LateUpdate() {
  Object* t = target.Get();
  if (!t) return;
  ChaseView(GetTransform(), t->GetTransform(), distance, height, smoothTime,
            GetEngine().GetTime().DeltaTime());
}

}  // namespace sr
