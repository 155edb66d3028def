// The menu scene drawn through the GL renderer on SDL's offscreen driver at a 16:9 screen and a
// 19.5:9 phone; skipped where there is no GL (failed where SKYRAMP_REQUIRE_GL is set). Set
// SKYRAMP_MENU_SCREENSHOTS to a folder to get one picture per page ("menu_<page>_<w>x<h>.png").

#include <cstdlib>
#include <string>
#include <utility>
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
  // Share of the pixels that clearly differ between two frames of the same size.
  static double ChangedShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 0.0;
    size_t changed = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
      int d = 0;
      for (size_t c = 0; c < 3; ++c) d += std::abs(int(a[i + c]) - int(b[i + c]));
      changed += d > 24;
    }
    return double(changed) / double(a.size() / 4);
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

// Every page in turn, as a player walks them: each one shows something of its own, where a
// walk stuck on a page would repeat its picture. With SKYRAMP_MENU_SCREENSHOTS set the pages
// are kept as pictures at every screen; without, the walk runs at the first screen only, as
// drawing it all takes a while on a software renderer.
TEST_P(MenuSceneScreenshot, TourOfEveryPage) {
  if (!std::getenv("SKYRAMP_MENU_SCREENSHOTS") && GetParam().width != 1280)
    GTEST_SKIP() << "walked at 1280x720; at the other screens only when pictures are asked for "
                    "(SKYRAMP_MENU_SCREENSHOTS)";
  std::vector<std::pair<std::string, std::vector<uint8_t>>> pages;
  auto page = [&](const char* name) {
    Keep(name);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadScreen(rgba, w, h)) << name;
    pages.emplace_back(name, std::move(rgba));
  };
  LoadMenu();
  Settle();
  page("first_start");
  ASSERT_TRUE(Press("Canvas/Privacy/Card/Accept"));
  Show("Canvas/DailyRewardPanel");
  page("daily");
  Show("Canvas/DailyRewardPanel", false);
  page("main");

  ASSERT_TRUE(Press("Canvas/MainPanel/Play"));
  Settle(6);
  page("vehicle");
  ASSERT_TRUE(Press("Canvas/VehiclePanel/Next"));
  engine.RunFrames(16, 0.15f);  // the model drops onto the stand
  page("vehicle_next");
  Show("Canvas/VehiclePanel/NotEnoughCash");
  page("not_enough_cash");
  Show("Canvas/VehiclePanel/NotEnoughCash", false);
  ASSERT_TRUE(Press("Canvas/VehiclePanel/Previous"));
  Show("Canvas/VehiclePanel", false);
  Show("Canvas/ModePanel");
  page("mode");
  ASSERT_TRUE(Press("Canvas/ModePanel/Career"));
  engine.RunFrames(20);  // the buttons' pop-in waits a frame per step
  page("level");
  Show("Canvas/LevelPanel", false);
  Show("Canvas/MainPanel");
  ASSERT_TRUE(Press("Canvas/MainPanel/Settings"));
  Settle();
  page("settings");
  Show("Canvas/SettingsPanel", false);
  store->SetInt(keys::AchievementAvailable(1), 1);
  store->SetInt(keys::AchievementClaimed(0), 1);
  Show("Canvas/MainPanel", false);
  Show("Canvas/MainPanel");
  ASSERT_TRUE(Press("Canvas/MainPanel/Achievements"));
  Settle();
  page("achievements");
  Show("Canvas/AchievementsPanel", false);
  ASSERT_TRUE(Press("Canvas/MainPanel/FreeCoins"));
  Settle();
  page("free_coins");
  Show("Canvas/StorePanel", false);
  Show("Canvas/Loading");
  page("loading");

  ASSERT_EQ(pages.size(), 12u);
  for (size_t i = 1; i < pages.size(); ++i)
    EXPECT_GT(ChangedShare(pages[i - 1].second, pages[i].second), 0.05)
        << pages[i - 1].first << ", then " << pages[i].first;
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuSceneScreenshot,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{2340, 1080}),
                         test::ScreenName);

}  // namespace
}  // namespace sr::testing
