/*
 * Evaluates grip in three pieces chosen by slip magnitude, floors the result at zero and scales it
 * by stiffness.
 */
#include "engine/physics/wheel_friction_curve.h"

#include <algorithm>
#include <cmath>

namespace sr {

float WheelFrictionCurve::Evaluate(float slip) const {
  float s = std::fabs(slip);
  float value;
  if (s <= extremumSlip) {
    // Rises steeply from the origin and flattens into the peak.
    float t = extremumSlip > 0.0f ? s / extremumSlip : 1.0f;
    // The slope reaches zero at t = 1, so the peak has no kink; half the extremum slip already
    // gives 0.75 of extremumValue.
    value = extremumValue * t * (2.0f - t);
  } else if (s < asymptoteSlip) {
    float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    float smooth = t * t * (3.0f - 2.0f * t);
    value = extremumValue + (asymptoteValue - extremumValue) * smooth;
  } else {
    value = asymptoteValue;
  }
  return std::max(value, 0.0f) * stiffness;
}

float WheelFrictionCurve::Peak() const {
  return std::max({extremumValue, asymptoteValue, 0.0f}) * stiffness;
}

}  // namespace sr
