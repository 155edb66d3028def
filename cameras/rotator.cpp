/*
 * Sums frame times, samples the curve there, and adds the scaled value to the heading each frame.
 */
#include "cameras/rotator.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace sr {

void Rotator::Update() {
  time += GetEngine().GetTime().DeltaTime();
  const float v = curve.Evaluate(time);
  Transform& t = GetTransform();
  t.SetEulerAngles({0.0f, t.EulerAngles().y + v * speed, 0.0f});
}

}  // namespace sr
