#pragma once
// GL for tests: a window and a GL renderer on SDL's offscreen driver (EGL on Mesa), a fixture
// built on them, and what a case does when there is no GL. Where SKYRAMP_REQUIRE_GL is set
// (to anything but "0"), as CI sets it, a case without GL fails instead of skipping, so a
// machine without GL cannot pass with rendering untested.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/gl_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace sr::test {

/// True when cases must not skip for want of GL.
bool GlRequired();

/// Ends the running case for want of GL: a skip with `why`, or a failure where GL is required.
#define SKYRAMP_NO_GL(why)                                                     \
  do {                                                                         \
    const std::string skyrampNoGl = (why);                                     \
    if (::sr::test::GlRequired())                                              \
      GTEST_FAIL() << "no GL, and SKYRAMP_REQUIRE_GL is set: " << skyrampNoGl; \
    GTEST_SKIP() << skyrampNoGl;                                               \
  } while (false)

/// A window and a GL renderer drawing into it, the renderer not yet installed.
struct GlScreen {
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;  // after the window: goes first
  GlBackend* gl = nullptr;
  /// Why there is no renderer, when there is none.
  std::string failure;

  explicit operator bool() const { return renderer != nullptr; }
};

/// Opens `options` (without vsync) on SDL's offscreen driver, whatever the environment asks
/// for, with a GL renderer on it. Without a GL 3.3 core context there is no window; with a
/// window but no renderer, the GL backend did not start on the context that was made.
GlScreen OpenGlScreen(WindowOptions options, const RendererOptions& rendererOptions = {});

/// Ends the running case unless `screen` opened: through SKYRAMP_NO_GL without GL, with a
/// failure when there is GL but the backend did not start on it (a fault of ours).
#define SKYRAMP_REQUIRE_SCREEN(screen)                       \
  do {                                                       \
    if (!(screen)) {                                         \
      if ((screen).window) GTEST_FAIL() << (screen).failure; \
      SKYRAMP_NO_GL((screen).failure);                       \
    }                                                        \
  } while (false)

/// A 320x240 screen (screenWidth_ x screenHeight_, set before SetUp) with the renderer
/// installed on engine_; cases end through SKYRAMP_NO_GL without GL.
class GlFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Reads the last frame; pixel (x, y) from the bottom left.
  void Grab() { ASSERT_TRUE(renderer_->ReadScreen(pixels_, width_, height_)); }
  Vec4 At(int x, int y) const {
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  }
  Vec4 At(Vec3 screen) const { return At(int(screen.x), int(screen.y)); }

  bool withFont_ = false;
  int screenWidth_ = 320;
  int screenHeight_ = 240;
  const char* title_ = "render test";
  Engine engine_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  GlBackend* gl_ = nullptr;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

inline ::testing::AssertionResult ColorNear(Vec4 actual, Vec4 expected, float tolerance) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(actual[i] - expected[i]) > tolerance)
      return ::testing::AssertionFailure()
             << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected ("
             << expected.r << ", " << expected.g << ", " << expected.b << ") within " << tolerance;
  return ::testing::AssertionSuccess();
}

}  // namespace sr::test
