#pragma once
// A horizontal slider between minValue and maxValue.

#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace sr {

class Slider : public Behaviour {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool interactable = true;
  Event<float> onValueChanged;

  float Value() const { return value_; }
  /// Clamps (and rounds when wholeNumbers), fires onValueChanged when it changes.
  void SetValue(float v);
  /// Normalised position in [0, 1].
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

 private:
  float value_ = 0.0f;
};

}  // namespace sr
