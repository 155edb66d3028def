#pragma once
// Frame-rate overlay for testing and tuning: a label in the top-left corner with the averaged
// frames per second and frame time, red below 10 fps, yellow below 30, green from 30.

#include <array>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace sr {

class FSPDisplay : public Behaviour {
 public:
  static constexpr Vec4 kSlow{1.0f, 0.0f, 0.0f, 1.0f};
  static constexpr Vec4 kFair{1.0f, 0.92f, 0.016f, 1.0f};
  static constexpr Vec4 kFast{0.0f, 1.0f, 0.0f, 1.0f};
  /// While the game is paused (frame delta exactly 0) the label is invisible.
  static constexpr Vec4 kPaused{0.0f, 0.0f, 0.0f, 0.0f};
  /// Distance of the label from the top-left corner, pixels.
  static constexpr float kMargin = 20.0f;

  /// Smoothed frame time, seconds (moving average, 10 % a frame).
  float deltaTime = 0.0f;

  /// Font size and label height in pixels on a screen this many pixels high: 2 %, whole pixels.
  static int LabelSize(int screenHeight);
  /// Label colour for a frame rate, given this frame's delta time.
  static Vec4 ColorFor(float fps, float frameDelta);
  /// "25.0 fps (40.0 ms)" for the current average; valid until the next call.
  std::string_view Label();

  void Update() override;
  /// Hands the label to the UI's immediate-mode layer for this frame.
  void LateUpdate() override;

 private:
  std::array<char, 64> text_{};
};

}  // namespace sr
