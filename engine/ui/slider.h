#pragma once
// A horizontal slider between minValue and maxValue. The pointer sets the value from its x
// across the slider's own rectangle while it is held.

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace sr {

class RectTransform;

class Slider : public Behaviour {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool interactable = true;
  Event<float> onValueChanged;
  /// Optional: stretched from the left edge to the value (its anchorMax.x follows it).
  RectTransform* fillRect = nullptr;
  /// Optional: placed at the value (its anchors' x follow it).
  RectTransform* handleRect = nullptr;

  float Value() const { return value_; }
  /// Clamps (and rounds when wholeNumbers), fires onValueChanged when it changes.
  void SetValue(float v);
  /// The same without the event (a page restoring stored state).
  void SetValueWithoutNotify(float v);
  /// Normalised position in [0, 1].
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  // Called by the event system with the pointer in screen pixels.
  void PointerDown(Vec2 screenPoint);
  void PointerDrag(Vec2 screenPoint);
  void PointerUp();
  bool IsDragging() const { return dragging_; }

  void Start() override;
  void OnDisable() override { dragging_ = false; }

 private:
  float Constrain(float v) const;
  void SetFromPointer(Vec2 screenPoint);
  void UpdateVisuals();
  float value_ = 0.0f;
  bool dragging_ = false;
};

}  // namespace sr
