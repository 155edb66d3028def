// The test banner of the in-process ad networks: its lines always fit inside it (shortened in
// the middle when they would not), and it keeps its standard size in UI units on 16:9,
// 19.5:9 and 4:3 screens.

#include "platform/ad_overlay.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/font.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace sr {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

// True when `s` is whole UTF-8: every lead byte has its continuation bytes.
bool WholeUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    if (i + length > s.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

class AdOverlayFit : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = Font::Load(Font::kDefaultPath);
    ASSERT_TRUE(font_) << "DejaVu Sans is a dependency of the game";
  }
  FontPtr font_;
};

TEST_F(AdOverlayFit, KeepsWhatFitsAndShortensTheMiddleOfWhatDoesNot) {
  struct Case {
    const char* text;
    float maxWidth;
    bool whole;
    const char* head;  // what a shortened line still starts and ends with
    const char* tail;
  };
  const Case cases[] = {
      {"Test Ad \u00B7 AdMob", 304, true, "", ""},
      {"ca-app-pub-3940256099942544/6300978111/with-a-long-suffix", 304, false, "ca-app-pub-",
       "suffix"},
      {"Pr\u00FCfung-\u00E4\u00F6\u00FC-\u00C4\u00D6\u00DC-\u00DF\u00DF-Pr\u00FCfung", 90, false,
       "Pr", "ng"},
      {"no room at all", 1, false, "", ""},
  };
  constexpr float kSize = 13.0f;
  for (const Case& c : cases) {
    // The real font, and the estimate used when there is none: either way it fits.
    for (const Font* measure :
         {static_cast<const Font*>(font_.get()), static_cast<const Font*>(nullptr)}) {
      SCOPED_TRACE(std::string(c.text) + (measure ? " (font)" : " (estimate)"));
      const std::string fitted = AdOverlay::FitWidth(c.text, kSize, c.maxWidth, measure);
      EXPECT_TRUE(WholeUtf8(fitted)) << fitted;
      if (measure && c.whole) {
        EXPECT_EQ(fitted, c.text);
        continue;
      }
      if (c.whole) continue;  // the estimate may shorten what just fits
      EXPECT_NE(fitted.find(kEllipsis), std::string::npos) << fitted;
      if (c.maxWidth > font_->MeasureWidth(kEllipsis, kSize)) {
        EXPECT_LE(font_->MeasureWidth(fitted, kSize), c.maxWidth) << fitted;
      } else {
        EXPECT_EQ(fitted, kEllipsis) << "nothing but the mark fits";
      }
      EXPECT_TRUE(fitted.starts_with(c.head)) << fitted;
      EXPECT_TRUE(fitted.ends_with(c.tail)) << fitted;
    }
  }
}

// The banner on a canvas of the UI: a null renderer gives it the game's font to measure with.
class AdOverlayBanner : public ::testing::Test {
 protected:
  AdOverlayBanner() { renderer.Install(engine); }
  ~AdOverlayBanner() override {
    engine.Scenes().Persistent().TearDown();
    renderer.Uninstall();
  }
  Rect ScreenRectOf(Object& root, const char* path) {
    Object* o = root.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<RectTransform>()->ScreenRect() : Rect{};
  }

  Engine engine;
  UiSystem ui{engine};
  Renderer renderer{std::make_unique<NullRenderBackend>()};
};

TEST_F(AdOverlayBanner, ItsLinesFitInsideItAtItsStandardSizeOnEveryScreenShape) {
  struct Size {
    Vec2 reference;  // as the networks ask for it; 0 wide spans the screen
    const char* unit;
    bool shortened;
  };
  const Size sizes[] = {
      {{320, 50}, "ca-app-pub-1717000000000017/1700000101", false},
      {{320, 50}, "ca-app-pub-1717000000000017/1700000101/and-then-some-more-of-it", true},
      {{0, 50}, "ca-app-pub-1717000000000017/1700000101", false},
      {{468, 60}, "banner", false},
      {{728, 90}, "ca-app-pub-1717000000000017/1700000101", false},
  };
  const Vec2 screens[] = {{1280, 720}, {2340, 1080}, {2048, 1536}};
  const Font& font = *renderer.DefaultFont();
  for (const Size& size : sizes) {
    SCOPED_TRACE(fmt::format("{}x{} {}", size.reference.x, size.reference.y, size.unit));
    ObjectRef ref =
        AdOverlay::BuildBanner(engine, "AdMob", size.unit, {0.5f, 0.0f}, size.reference);
    Object& banner = *ref.Get();
    banner.SetActive(true);
    const Text& title = *banner.Find("Banner/Title")->GetComponent<Text>();
    const Text& unit = *banner.Find("Banner/Unit")->GetComponent<Text>();
    EXPECT_TRUE(title.GetText().starts_with("Test Ad")) << title.GetText();
    EXPECT_NE(title.GetText().find("AdMob"), std::string::npos) << title.GetText();
    EXPECT_LT(unit.fontSize, title.fontSize) << "the unit id is the smaller line";
    EXPECT_EQ(unit.GetText() != size.unit, size.shortened) << unit.GetText();

    for (Vec2 screen : screens) {
      SCOPED_TRACE(fmt::format("{}x{}", screen.x, screen.y));
      ui.SetScreenSize(screen);
      const float scale = std::min(screen.x / 1280.0f, screen.y / 720.0f);
      const Rect face = ScreenRectOf(banner, "Banner");
      // The standard size, scaled as the rest of the UI is, on the bottom edge, centred.
      const float width = size.reference.x > 0 ? size.reference.x * scale : screen.x;
      EXPECT_NEAR(face.width, width, 0.5f);
      EXPECT_NEAR(face.height, size.reference.y * scale, 0.5f);
      EXPECT_NEAR(face.y, 0.0f, 0.5f);
      EXPECT_NEAR(face.Center().x, 0.5f * screen.x, 0.5f);
      for (const Text* line : {&title, &unit}) {
        const Rect r = line->GetObject().GetComponent<RectTransform>()->ScreenRect();
        const float drawn = font.MeasureWidth(line->GetText(), line->fontSize) * scale;
        EXPECT_LE(drawn, r.width + 0.5f) << line->GetText();
        EXPECT_GE(r.x, face.x);
        EXPECT_LE(r.x + r.width, face.x + face.width);
        EXPECT_GE(r.y, face.y);
        EXPECT_LE(r.y + r.height, face.y + face.height);
        EXPECT_LE((font.Ascent(line->fontSize) + font.Descent(line->fontSize)) * scale, r.height)
            << "the line is tall enough for its letters";
      }
      EXPECT_GE(unit.fontSize * scale, 13.0f) << "readable on this screen";
    }
    banner.Destroy();
    engine.Frame(1.0f / 60.0f);
  }
}

}  // namespace
}  // namespace sr
