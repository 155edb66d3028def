// The menu's content file and the vehicle pictures drawn for the vehicle page (the rendered
// ones are checked through GL in menuscene_screenshot_test.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "content/menu_content.h"
#include "content/vehicle_catalog.h"
#include "content/vehicle_picture.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "scenes/menu_widgets.h"

namespace sr {
namespace {

// The root comes from the compile-time SKYRAMP_SOURCE_DIR, so the tests read the files in the
// source tree whatever directory they are started from.
const std::filesystem::path kAssets = std::filesystem::path(SKYRAMP_SOURCE_DIR) / "assets";

TEST(MenuSceneContent, TheShippedFileFillsEveryEntry) {
  // The capture has to be open before Load runs, because the check below judges the load by the
  // lines it collected.
  Log::Capture log;
  const MenuContent c = MenuContent::Load(kAssets / MenuContent::kFile);
  // The message after << is evaluated only when the check fails, and then there is at least one
  // line, so front() is never called on an empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
  for (const auto& m : c.modes) {
    EXPECT_FALSE(m.title.empty());
    EXPECT_FALSE(m.subtitle.empty());
  }
  for (const auto& a : c.achievements) {
    EXPECT_FALSE(a.description.empty()) << a.title;
    // The fallback reward is 0, as the bad-entry cases below show for achievement 6, so a reward
    // above 0 must have come from the file.
    EXPECT_GT(a.reward, 0) << a.title;
  }
  for (const auto& d : c.dailyPrizes) EXPECT_FALSE(d.empty());
}

TEST(MenuSceneContent, BadEntriesKeepTheBuiltInValuesAndSayWhere) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Each text spoils one place and is paired with the message it must cause. A list of the wrong
  // length is refused whole: with one mode instead of 3, modes[1] still gets its built-in title. A
  // bad element costs just the bad entry: the title 7 in modes[1] becomes "MODE 2", and the reward
  // -5 becomes 0.
  const Case cases[] = {
      {"[1, 2]", "t.json: not a JSON object; using the built-in texts"},
      {R"({"modes": [{"title": "A"}]})",
       "t.json: entry \"modes\" must be a list of 3 elements; using the built-in ones"},
      {R"({"modes": [{"title": "A", "subtitle": "a"}, {"title": 7, "subtitle": "b"}, {}]})",
       "t.json: modes[1]: entry \"title\" must be a string; using \"MODE 2\""},
      {R"({"achievements": [{}, {}, {}, {}, {}, {}, {"title": "X", "description": "", "reward": -5}]})",
       "t.json: achievements[6]: entry \"reward\" must be a whole number of coins from 0; using 0"},
      {R"({"dailyPrizes": ["a", "b", "c", "d", "e", "f", 7]})",
       "t.json: dailyPrizes[6] must be a string; using \"Day 7\""},
      {R"({"privacyNotice": 3})",
       "t.json: entry \"privacyNotice\" must be a string; using \"Please read our privacy policy "
       "and accept it to play.\""},
  };
  // The three value checks run for all the cases, not just the one that breaks that value. So they
  // also show that entries a text leaves out, such as dailyPrizes in the "modes" cases, take the
  // built-in values.
  for (const Case& c : cases) {
    Log::Capture log;
    const MenuContent content = MenuContent::Parse(c.json, "t.json");
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.json;
    EXPECT_EQ(content.modes[1].title, "MODE 2") << c.json;
    EXPECT_EQ(content.achievements[6].reward, 0) << c.json;
    EXPECT_EQ(content.dailyPrizes[6], "Day 7") << c.json;
  }
}

TEST(MenuSceneContent, AMissingFileGivesTheBuiltInTexts) {
  Log::Capture log;
  const MenuContent c = MenuContent::Load(kAssets / "menu/no_such_file.json");
  EXPECT_EQ(c.achievements[0].title, "Achievement 1");
  // Exactly one line: the missing file is reported once, not once more for each entry that falls
  // back.
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(MenuSceneVehiclePicture, EachVehicleGetsItsOwnSideViewStandingOnTheGround) {
  const std::vector<VehicleSpec> catalog = VehicleCatalog::Load(kAssets / VehicleCatalog::kFile);
  // Holds whole pixel buffers, so two vehicles count as the same picture only if all their pixels
  // match.
  std::set<std::vector<uint8_t>> distinct;
  for (const VehicleSpec& v : catalog) {
    auto picture = DrawVehiclePicture(v);
    ASSERT_NE(picture, nullptr) << v.name;
    const Texture& t = *picture->texture;
    // These are ASSERTs because the pixel checks below take their coordinates and thresholds from
    // the size.
    ASSERT_EQ(t.Width(), kVehiclePictureWidth);
    ASSERT_EQ(t.Height(), kVehiclePictureHeight);
    // Row 0 is the bottom of the picture, so Height() - 1 is the top row and these are the two
    // upper corners.
    EXPECT_EQ(t.GetPixel(0, t.Height() - 1).a, 0.0f) << v.name << ": corners stay clear";
    EXPECT_EQ(t.GetPixel(t.Width() - 1, t.Height() - 1).a, 0.0f) << v.name;
    int solid = 0, solidLow = 0;
    for (int y = 0; y < t.Height(); ++y)
      for (int x = 0; x < t.Width(); ++x)
        if (t.GetPixel(x, y).a > 0.99f) {
          ++solid;
          solidLow += y < 20;  // the tyres reach down to the ground line near the bottom
        }
    // At least about a twelfth of the picture, some 8 %, must be opaque. Soft edge pixels with an
    // alpha of 0.99 or less are not counted.
    EXPECT_GT(solid, t.Width() * t.Height() / 12) << v.name << ": the vehicle fills the picture";
    EXPECT_GT(solidLow, 0) << v.name;
    distinct.emplace(t.Pixels().begin(), t.Pixels().end());
  }
  EXPECT_EQ(distinct.size(), catalog.size()) << "no two vehicles share a picture";
}

TEST(MenuSceneVehiclePicture, WithoutAGlRendererThePageGetsTheDrawnSideViews) {
  const std::vector<VehicleSpec> catalog = VehicleCatalog::Load(kAssets / VehicleCatalog::kFile);
  for (const bool nullRenderer : {false, true}) {
    SCOPED_TRACE(nullRenderer ? "null renderer" : "no renderer");
    Engine engine;
    RendererOptions options;
    options.fontPath.clear();
    Renderer renderer{std::make_unique<NullRenderBackend>(), options};
    // The renderer is built in both passes but installed in the second alone, so the first pass
    // runs with an engine that has no renderer at all.
    if (nullRenderer) renderer.Install(engine);
    Scene& scene = engine.Scenes().Active();
    const auto pictures = MakeVehiclePictures(scene, catalog, MenuColors::kCard);
    ASSERT_EQ(pictures.size(), catalog.size());
    for (size_t i = 0; i < catalog.size(); ++i) {
      ASSERT_NE(pictures[i], nullptr) << catalog[i].name;
      const Texture& t = *pictures[i]->texture;
      // A picture rendered by a camera is a render target, so this tells a drawn side view from a
      // rendered one before the pixels are compared.
      EXPECT_FALSE(t.IsRenderTarget()) << catalog[i].name;
      const auto drawn = DrawVehiclePicture(catalog[i]);
      EXPECT_TRUE(std::ranges::equal(t.Pixels(), drawn->texture->Pixels())) << catalog[i].name;
    }
    EXPECT_TRUE(scene.Roots().empty()) << "no studio is built for a shot that cannot be taken";
    // Uninstalled while both objects are still alive; the renderer, declared after the engine, is
    // destroyed first.
    if (nullRenderer) renderer.Uninstall();
  }
}

}  // namespace
}  // namespace sr
