#pragma once
// The on-screen steering wheel of the steering-wheel control mode: an image the player grabs
// with a thumb (or the mouse) and turns. The turn, as a share of `maxAngle`, goes to the
// controls' CarSteer whenever it changes; let go, the wheel springs back to the centre. A
// touch that grabbed the wheel keeps it wherever it slides, until it lifts.
//
// UI elements do not rotate, so the wheel shows its turn with `knob`, a marker that travels
// round the rim from the top (clockwise for right).

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace sr {

class Object;
class DrivingControls;

class SteeringWheel : public Behaviour {
 public:
  /// Receives the steering (scene).
  DrivingControls* controls = nullptr;
  /// Marker on the rim, a child of the wheel (scene; may be null).
  Object* knob = nullptr;
  /// Wheel turn for full steering, degrees.
  float maxAngle = 120.0f;
  /// Speed of the spring back to the centre after letting go, degrees per real second.
  float returnSpeed = 600.0f;
  /// Touches nearer the centre than this share of the radius do not turn the wheel (the
  /// angle is unstable there), but still hold it.
  float deadZone = 0.15f;

  /// Current turn, -maxAngle (left) .. maxAngle (right), degrees.
  float WheelAngle() const { return angle_; }
  /// Current steering, -1 .. 1.
  float Amount() const { return maxAngle > 0.0f ? angle_ / maxAngle : 0.0f; }
  bool Held() const { return touchId_ >= 0; }

  void Update() override;
  /// Lets go and sends 0, so a hidden wheel never keeps the car turning.
  void OnDisable() override;

 private:
  bool Grabs(Vec2 screenPoint, Vec2 center, float radius) const;
  void Send();
  void PlaceKnob();

  int touchId_ = -1;
  float angle_ = 0.0f;
  float lastPointerAngle_ = 0.0f;
  float sent_ = 0.0f;
};

}  // namespace sr
