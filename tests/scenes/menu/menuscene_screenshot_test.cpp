// The menu scene drawn through the GL renderer on SDL's offscreen driver at a 16:9 screen and a
// 19.5:9 phone; skipped where there is no GL (failed where SKYRAMP_REQUIRE_GL is set). Set
// SKYRAMP_MENU_SCREENSHOTS to a folder to get one picture per page ("menu_<page>_<w>x<h>.png").

#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "content/vehicle_catalog.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_style.h"
#include "menus/vehicle_selection.h"
#include "tests/scenes/menu/menuscene_fixture.h"
#include "tests/support/scene_screenshot.h"

namespace sr::testing {
namespace {

using test::ScreenSize;

class MenuSceneScreenshot : public test::SceneScreenshot<MenuSceneFixture> {
 protected:
  MenuSceneScreenshot() : SceneScreenshot("SKYRAMP_MENU_SCREENSHOTS", "menu") {}

  static bool Near(Vec4 a, Vec4 b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
  }
  // Share of the pixels of the middle of `r` (a third of each side) that differ from `colour`.
  float CoveredMiddle(const Rect& r, Vec4 colour) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer->ReadScreen(rgba, w, h)) return 0.0f;
    int differ = 0, total = 0;
    for (int y = int(r.y + r.height / 3); y < int(r.y + 2 * r.height / 3); ++y)
      for (int x = int(r.x + r.width / 3); x < int(r.x + 2 * r.width / 3); ++x, ++total) {
        const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        differ += !Near(Vec4(p[0], p[1], p[2], 255) / 255.0f, colour, 0.04f);
      }
    return total ? float(differ) / float(total) : 0.0f;
  }
  // Long frames let the pop-in and fade clips finish in a few drawn frames.
  void Settle(int frames = 3) { engine.RunFrames(frames, 0.12f); }
  void Show(const std::string& path, bool shown = true) {
    At(path).SetActive(shown);
    Settle();
  }
};

TEST_P(MenuSceneScreenshot, MainPageDrawsInTheHouseColoursOverTheStand) {
  LoadMenu();
  ASSERT_TRUE(Press("Canvas/Privacy/Card/Accept"));
  Show("Canvas/DailyRewardPanel", false);
  EXPECT_EQ(renderer->ScreenSize(), Vec2(GetParam().width, GetParam().height));
  // The play button's face left of its label: the call-to-action orange.
  const Rect play = ScreenRectOf("Canvas/MainPanel/Play");
  const Vec4 face = PixelAt({play.x + 0.12f * play.width, play.y + 0.5f * play.height});
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(face[c], UiPalette::kPrimary[c], 0.03f) << c;
  // The middle of the screen is the 3D set: the lit stand deck, not the evening sky above.
  const Vec2 screen = renderer->ScreenSize();
  const Vec4 deck = PixelAt({0.5f * screen.x, 0.32f * screen.y});
  const Vec4 sky = PixelAt({0.5f * screen.x, 0.97f * screen.y});
  EXPECT_GT(deck.b, 0.3f) << "the deck is lit";
  EXPECT_NE(deck, sky);
}

// With GL the vehicle page shows pictures rendered from the 3D models: shot in the menu's
// first frame only, clear around the vehicle (the face under it shows), in the thumbnails and
// on the card.
TEST_P(MenuSceneScreenshot, VehiclePagePicturesAreRenderedFromTheModelsOnce) {
  LoadMenu();
  EXPECT_EQ(renderer->Stats().cameraPasses, 1 + VehicleCatalog::kVehicleCount)
      << "the stand, and each vehicle's shot once";
  const VehicleSelection& vs = *At("Canvas/VehiclePanel").GetComponent<VehicleSelection>();
  ASSERT_EQ(vs.vehicleSprites.size(), size_t(VehicleCatalog::kVehicleCount));
  for (const auto& sprite : vs.vehicleSprites) {
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->texture->IsRenderTarget()) << sprite->texture->Name();
  }
  ASSERT_TRUE(Press("Canvas/Privacy/Card/Accept"));
  Show("Canvas/DailyRewardPanel", false);
  ASSERT_TRUE(Press("Canvas/MainPanel/Play"));
  Settle(6);
  EXPECT_EQ(renderer->Stats().cameraPasses, 1) << "no shot after the first frame";
  EXPECT_EQ(vs.vehicleImage->sprite, vs.vehicleSprites[0]);

  // Each picture against the face it lies on: a point of the face beside the picture.
  struct Place {
    std::string picture;
    std::string face;
  };
  std::vector<Place> places{{"Canvas/VehiclePanel/Info/Picture", "Canvas/VehiclePanel/Info"}};
  for (int i : {1, 4, 9}) {  // a bicycle, a motorbike, a car; 0 wears the highlight
    const std::string thumb = fmt::format("Canvas/VehiclePanel/Thumbnails/Vehicle{}", i);
    places.push_back({thumb + "/Picture", thumb});
  }
  for (const Place& place : places) {
    SCOPED_TRACE(place.picture);
    const Rect picture = ScreenRectOf(place.picture);
    const Rect face = ScreenRectOf(place.face);
    const Vec4 under = PixelAt({picture.Center().x, 0.5f * (face.y + picture.y)});
    EXPECT_TRUE(Near(PixelAt({picture.x + 2, picture.y + 2}), under, 0.04f))
        << "clear around the vehicle";
    EXPECT_GT(CoveredMiddle(picture, under), 0.3f) << "the vehicle in the middle";
  }
}

// A picture of every page, for eyes rather than asserts: runs only when pictures are asked
// for (SKYRAMP_MENU_SCREENSHOTS), as drawing them all takes a while on a software renderer.
TEST_P(MenuSceneScreenshot, TourOfEveryPage) {
  if (!std::getenv("SKYRAMP_MENU_SCREENSHOTS")) GTEST_SKIP() << "set SKYRAMP_MENU_SCREENSHOTS";
  LoadMenu();
  Settle();
  Keep("first_start");
  ASSERT_TRUE(Press("Canvas/Privacy/Card/Accept"));
  Show("Canvas/DailyRewardPanel");
  Keep("daily");
  Show("Canvas/DailyRewardPanel", false);
  Keep("main");

  ASSERT_TRUE(Press("Canvas/MainPanel/Play"));
  Settle(6);
  Keep("vehicle");
  ASSERT_TRUE(Press("Canvas/VehiclePanel/Next"));
  engine.RunFrames(16, 0.15f);  // the model drops onto the stand
  Keep("vehicle_next");
  Show("Canvas/VehiclePanel/NotEnoughCash");
  Keep("not_enough_cash");
  Show("Canvas/VehiclePanel/NotEnoughCash", false);
  ASSERT_TRUE(Press("Canvas/VehiclePanel/Previous"));
  Show("Canvas/VehiclePanel", false);
  Show("Canvas/ModePanel");
  Keep("mode");
  ASSERT_TRUE(Press("Canvas/ModePanel/Career"));
  engine.RunFrames(20);  // the buttons' pop-in waits a frame per step
  Keep("level");
  Show("Canvas/LevelPanel", false);
  Show("Canvas/MainPanel");
  ASSERT_TRUE(Press("Canvas/MainPanel/Settings"));
  Settle();
  Keep("settings");
  Show("Canvas/SettingsPanel", false);
  store->SetInt(keys::AchievementAvailable(1), 1);
  store->SetInt(keys::AchievementClaimed(0), 1);
  Show("Canvas/MainPanel", false);
  Show("Canvas/MainPanel");
  ASSERT_TRUE(Press("Canvas/MainPanel/Achievements"));
  Settle();
  Keep("achievements");
  Show("Canvas/AchievementsPanel", false);
  ASSERT_TRUE(Press("Canvas/MainPanel/FreeCoins"));
  Settle();
  Keep("free_coins");
  Show("Canvas/StorePanel", false);
  Show("Canvas/Loading");
  Keep("loading");
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuSceneScreenshot,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{2340, 1080}),
                         test::ScreenName);

}  // namespace
}  // namespace sr::testing
