#pragma once
// A tyre's grip as a function of slip: rises from 0 to the extremum, falls to the asymptote,
// then stays flat. Grip is a friction coefficient: force = grip × load.

namespace sr {

struct WheelFrictionCurve {
  /// Slip of the peak grip.
  float extremumSlip = 0.4f;
  /// Grip at the peak.
  float extremumValue = 1.0f;
  /// Slip from which grip stays at asymptoteValue.
  float asymptoteSlip = 0.8f;
  /// Grip of a fully sliding tyre.
  float asymptoteValue = 0.5f;
  /// Multiplies the whole curve (road surface, hand brake).
  float stiffness = 1.0f;

  /// Grip at `slip` (its sign is ignored).
  float Evaluate(float slip) const;
  /// The highest grip on the curve.
  float Peak() const;
};

}  // namespace sr
