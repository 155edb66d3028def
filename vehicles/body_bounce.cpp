#include "vehicles/body_bounce.h"

namespace sr {

Routine BodyBounce::Run(ObjectRef body, WaitSeconds wait) {
  constexpr int kCounts[3] = {3, 6, 3};
  constexpr float kSigns[3] = {1.0f, -1.0f, 1.0f};
  while (body) {
    // Each cycle starts from the scale the body has now, as a freshly started bounce would.
    Vec3 scale = body->GetTransform().LocalScale();
    for (int phase = 0; phase < 3; ++phase) {
      for (int i = 0; i < kCounts[phase]; ++i) {
        if (!body) co_return;
        scale.y += kSigns[phase] * kStep;
        body->GetTransform().SetLocalScale(scale);
        co_await wait;
      }
    }
  }
}

}  // namespace sr
