/*
 * Gives each GL test its own engine, window and renderer, and reads back what was drawn. SetUp
 * builds the window, then the backend on it, then the renderer, which takes over the backend;
 * TearDown releases the renderer before the window. A test runs frames, calls Grab, then compares
 * At with ColorNear.
 */
#pragma once
// A window and GL renderer on SDL's offscreen driver (EGL on Mesa). Cases skip with the reason
// when no GL 3.3 core context can be made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/gl_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace sr::test {

class GlFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its driver when video starts, so this has to come before Window::Create.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::Capture log;
    WindowOptions options;
    options.title = "render test";
    options.width = 320;
    options.height = 240;
    options.vsync = false;
    window_ = Window::Create(options);
    if (!window_) {
      std::string why;
      for (const LogLine& l : log.Lines()) why += l.text + "\n";
      GTEST_SKIP() << "no GL 3.3 core context under SDL's offscreen driver:\n" << why;
    }
    auto backend = GlBackend::Create(*window_);
    ASSERT_TRUE(backend) << "the GL backend did not start";
    // A borrowed pointer, taken before the move; it is valid only while renderer_ lives.
    gl_ = backend.get();
    RendererOptions ro;
    if (!withFont_) ro.fontPath.clear();
    renderer_ = std::make_unique<Renderer>(std::move(backend), ro);
    renderer_->Install(engine_);
  }
  void TearDown() override {
    // Null when SetUp skipped. The count must be read before the reset below destroys the backend.
    if (gl_) {
      EXPECT_EQ(gl_->ErrorCount(), 0);
    }
    renderer_.reset();
    window_.reset();
  }

  /// Reads the last frame; pixel (x, y) from the bottom left.
  void Grab() { ASSERT_TRUE(renderer_->ReadScreen(pixels_, width_, height_)); }
  // Needs a successful Grab first; x and y must lie inside the grabbed size.
  Vec4 At(int x, int y) const {
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  }
  Vec4 At(Vec3 screen) const { return At(int(screen.x), int(screen.y)); }

  // SetUp reads this, so a derived fixture must set it in its constructor.
  bool withFont_ = false;
  Engine engine_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  GlBackend* gl_ = nullptr;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

// Compares red, green and blue only; alpha is ignored.
inline ::testing::AssertionResult ColorNear(Vec4 actual, Vec4 expected, float tolerance) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(actual[i] - expected[i]) > tolerance)
      return ::testing::AssertionFailure()
             << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected ("
             << expected.r << ", " << expected.g << ", " << expected.b << ") within " << tolerance;
  return ::testing::AssertionSuccess();
}

}  // namespace sr::test
