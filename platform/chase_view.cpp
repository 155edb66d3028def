#include "platform/chase_view.h"

#include <cmath>

namespace sr {

void ChaseView(Transform& camera, const Transform& target, float distance, float height,
               float smoothTime, float dt) {
  Vec3 focus = target.Position();
  Vec3 heading = target.Forward();
  heading.y = 0.0f;
  float len = glm::length(heading);
  // A target pointing straight up or down keeps the camera on its last side.
  if (len < 1e-3f) {
    heading = focus - camera.Position();
    heading.y = 0.0f;
    len = glm::length(heading);
  }
  heading = len > 1e-6f ? heading / len : kForward;
  Vec3 wanted = focus - heading * distance + kUp * height;
  float k = smoothTime > 0.0f ? 1.0f - std::exp(-dt / smoothTime) : 1.0f;
  Vec3 position = glm::mix(camera.Position(), wanted, k);
  camera.SetPosition(position);
  camera.LookAt(focus + kUp * (height * 0.3f));
}

}  // namespace sr
