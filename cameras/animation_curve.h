#pragma once
// A keyframed curve of one value over time (scene data): cubic Hermite segments between keys,
// held flat at the first and last key outside their range.

#include <vector>

namespace sr {

class AnimationCurve {
 public:
  /// One key: value at time (seconds), with the slopes (value per second) leaving it to the
  /// left and to the right.
  struct Key {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
  };

  AnimationCurve() = default;
  /// Keys in any order; they are kept sorted by time.
  explicit AnimationCurve(std::vector<Key> keys);
  /// A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// The same value at every time.
  static AnimationCurve Constant(float value);

  /// The value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;
  const std::vector<Key>& Keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
};

}  // namespace sr
