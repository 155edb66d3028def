/*
 * Builds a window, a GL backend and a renderer in turn, stopping at the first that fails with the
 * reason in the result; the fixture takes them over and installs the renderer on its engine.
 */
#include "tests/support/gl_fixture.h"

#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"

namespace sr::test {

// An empty value counts as unset, while "false" or "00" still makes GL required.
bool GlRequired() {
  const char* value = std::getenv("SKYRAMP_REQUIRE_GL");
  return value && *value && std::string_view(value) != "0";
}

GlScreen OpenGlScreen(WindowOptions options, const RendererOptions& rendererOptions) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  options.vsync = false;
  GlScreen screen;
  {
    Log::Capture log;
    screen.window = Window::Create(options);
    if (!screen.window) {
      screen.failure = "no GL 3.3 core context under SDL's offscreen driver:";
      for (const LogLine& line : log.Lines()) screen.failure += "\n" + line.text;
      return screen;
    }
  }
  std::unique_ptr<GlBackend> backend = GlBackend::Create(*screen.window);
  if (!backend) {
    screen.failure = "the GL backend did not start on " + screen.window->Gl().version;
    return screen;
  }
  // Taken before the move: the renderer owns the backend from then on, so this pointer dies with
  // it.
  screen.gl = backend.get();
  screen.renderer = std::make_unique<Renderer>(std::move(backend), rendererOptions);
  return screen;
}

void GlFixture::SetUp() {
  WindowOptions options;
  options.title = title_;
  options.width = screenWidth_;
  options.height = screenHeight_;
  RendererOptions ro;
  if (!withFont_) ro.fontPath.clear();
  GlScreen screen = OpenGlScreen(options, ro);
  SKYRAMP_REQUIRE_SCREEN(screen);
  window_ = std::move(screen.window);
  renderer_ = std::move(screen.renderer);
  gl_ = screen.gl;
  renderer_->Install(engine_);
}

void GlFixture::TearDown() {
  // Null when SetUp ended early, as gtest calls TearDown even then.
  if (gl_) {
    EXPECT_EQ(gl_->ErrorCount(), 0);
  }
  renderer_.reset();
  window_.reset();
}

}  // namespace sr::test
