#pragma once
// Layout helpers of the studio's shared framework: conversions between the 1280x720 reference
// layout and the device screen (32-bit float arithmetic, sizes in pixels), and switches over
// arrays of objects.

#include <vector>

#include "engine/core/math.h"

namespace sr {

class Engine;
class Object;

class AppController_QX {
 public:
  static constexpr float kReferenceWidth = 1280.0f;
  static constexpr float kReferenceHeight = 720.0f;

  /// A reference-layout width in pixels of a screen `screenWidth` pixels wide.
  static float getMWidth(float pWidth, float screenWidth);
  /// A reference-layout height in pixels of a screen `screenHeight` pixels high.
  static float getMHeight(float pHeight, float screenHeight);
  /// A width in screen pixels as reference-layout units.
  static float getRWidth(float pWidth, float screenWidth);
  /// A height in screen pixels as reference-layout units.
  static float getRHeight(float pHeight, float screenHeight);
  /// The same against the engine's screen (its UI's screen size).
  static float getMWidth(const Engine& engine, float pWidth);
  static float getMHeight(const Engine& engine, float pHeight);
  static float getRWidth(const Engine& engine, float pWidth);
  static float getRHeight(const Engine& engine, float pHeight);

  /// Sets every object of `offButton` active or inactive.
  static void ButtonsOff(const std::vector<Object*>& offButton, bool trueOrFalse);
  /// Enables or disables the collider of every object of `offCollider` (objects without one are
  /// skipped).
  static void CollidersOff(const std::vector<Object*>& offCollider, bool trueOrFalse);
};

}  // namespace sr
