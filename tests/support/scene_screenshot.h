#pragma once
// A scene fixture (the menu's or the gameplay's) drawn through the GL renderer on SDL's
// offscreen driver at the screen size of the case's parameter, with the UI on the renderer's
// 2D list. Cases end through SKYRAMP_NO_GL without GL. Keep() saves the current frame into the
// folder an environment variable names, for a look.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas2d_adapter.h"
#include "tests/support/gl_fixture.h"

namespace sr::test {

struct ScreenSize {
  int width;
  int height;
};

/// How gtest shows a case's screen in its messages.
inline void PrintTo(const ScreenSize& screen, std::ostream* out) {
  *out << screen.width << "x" << screen.height;
}

/// "1280x720": the name of a case's screen.
inline std::string ScreenName(const ::testing::TestParamInfo<ScreenSize>& info) {
  return fmt::format("{}x{}", info.param.width, info.param.height);
}

template <class SceneFixture>
class SceneScreenshot : public SceneFixture, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  /// Keep() writes "<prefix>_<name>_<w>x<h>.png" into the folder `picturesVariable` names.
  SceneScreenshot(const char* picturesVariable, const char* prefix)
      : picturesVariable_(picturesVariable), prefix_(prefix) {}

  void SetUp() override {
    WindowOptions options;
    options.width = this->GetParam().width;
    options.height = this->GetParam().height;
    options.resizable = false;
    GlScreen screen = OpenGlScreen(options);
    SKYRAMP_REQUIRE_SCREEN(screen);
    window = std::move(screen.window);
    renderer = std::move(screen.renderer);
    renderer->Install(this->engine);
    adapter = std::make_unique<UiCanvas2DAdapter>(*renderer);
    this->ui.SetDrawTarget(adapter.get());
  }
  void TearDown() override {
    this->ui.SetDrawTarget(nullptr);
    this->engine.Scenes().Active().TearDown();
    if (renderer) renderer->Uninstall();
  }

  Vec4 PixelAt(Vec2 p) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer->ReadScreen(rgba, w, h)) return Vec4(-1.0f);
    const size_t i = (size_t(p.y) * size_t(w) + size_t(p.x)) * 4;
    return Vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
  }
  Rect ScreenRectOf(std::string_view path) {
    return this->At(std::string(path)).template GetComponent<RectTransform>()->ScreenRect();
  }
  /// Saves the current frame when pictures are asked for.
  void Keep(const char* name) {
    const char* folder = std::getenv(picturesVariable_);
    if (!folder) return;
    std::filesystem::create_directories(folder);
    renderer->SaveScreenshot(std::filesystem::path(folder) /
                             fmt::format("{}_{}_{}x{}.png", prefix_, name, this->GetParam().width,
                                         this->GetParam().height));
  }

  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<UiCanvas2DAdapter> adapter;

 private:
  const char* picturesVariable_;
  const char* prefix_;
};

}  // namespace sr::test
