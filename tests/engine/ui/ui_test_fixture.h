#pragma once
// A headless engine with a UiSystem and a canvas in the active scene.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/ui_system.h"

namespace glm {
// Readable failures for colours and points.
inline void PrintTo(const vec4& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const vec2& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ")";
}
}  // namespace glm

namespace sr {

class UiTest : public ::testing::Test {
 protected:
  Scene& scene() { return engine.Scenes().Active(); }
  /// Runs one frame of 1/60 s.
  void Frame() { engine.Frame(1.0f / 60.0f); }

  Engine engine;
  UiSystem ui{engine};
  Object& canvas = MakeCanvas(engine.Scenes().Active());
};

inline void ExpectRectNear(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace sr
