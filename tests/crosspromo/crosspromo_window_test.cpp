// The promotion window: the random pick, the app's own entry, and the store address built
// from an identifier that comes from the download.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

#include "crosspromo/self_cross_promotion_handler.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "platform/url_opener.h"
#include "tests/support/crosspromo_test_util.h"

namespace sr {
namespace {

using test::DescriptorFile;
using test::IconFile;
using test::PromoRun;

// Decodes %XX escapes; leaves everything else as it is.
std::string PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The bound needs two characters after the '%', so a '%' nearer the end is copied as it
    // stands. "%20" yields one byte, 0x20, and i moves past both digits. The decoded byte is not
    // scanned again, so "%2541" gives "%41" and not "A".
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(char(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// A stored list of apps with these ids, each with an icon, as a finished earlier run leaves it.
void StoreList(const std::filesystem::path& folder, const std::vector<std::string>& ids) {
  // Starting from an explicit array keeps an empty id list as [] in the document; a default json
  // value would be written as null.
  nlohmann::json apps = nlohmann::json::array();
  for (size_t i = 0; i < ids.size(); ++i) {
    apps.push_back({{"AppTitle", "App"}, {"IconUrl", "http://127.0.0.1:1/icon"}, {"Id", ids[i]}});
    // The icon's file index is the app's position in the list, and its red level encodes that
    // position too, which lets a test tell from a pixel whose icon is shown. A failed ASSERT here
    // leaves only this helper, not the calling test.
    ASSERT_TRUE(WriteFileAtomic(IconFile(folder, int(i)), test::IconPng(int(i), 1)));
  }
  nlohmann::json doc = {{"Version", 1}, {"AppsList-Android", apps}};
  ASSERT_TRUE(WriteFileAtomic(DescriptorFile(folder), doc.dump()));
}

class CrossPromoWindow : public ::testing::Test {
 protected:
  // Starts from the cache, as a handler made later in the run does: no download.
  void SetUp() override { SelfCrossPromotionHandler::_updatesChecked = true; }
  // The flag is static and outlives both handler and fixture, so it is put back for tests that
  // expect the update check to run.
  void TearDown() override { SelfCrossPromotionHandler::_updatesChecked = false; }

  test::TempDir dir;
};

TEST_F(CrossPromoWindow, RandomPickCoversEveryAppAndNeverRunsPastTheList) {
  StoreList(dir.Path(), {"com.a.zero", "com.a.one", "com.a.two"});
  std::array<int, 4> picks{};
  for (uint32_t start = 0; start < 200; ++start) {
    PromoRun run(dir.Path(), "http://127.0.0.1:1/descriptor", /*fresh=*/false);
    // Seeding has to come before Finish(), during which the pick is made. The fixed seeds 0 to 199
    // make the coverage counts below repeatable.
    run.random.seed(start);
    ASSERT_TRUE(run.Finish());
    const int pick = run.handler->randomNumberofApps;
    ASSERT_GE(pick, 0);
    ASSERT_LT(pick, 3);
    ++picks[size_t(pick)];
    // App n's icon has red 10 + n, so pick 2 must show 12. This ties the picked index to the image
    // loaded for it.
    EXPECT_NEAR(test::SpritePixel(*run.image).r * 255.0f, 10.0f + float(pick), 0.01f)
        << "the icon of the picked app";
  }
  EXPECT_GT(picks[0], 0);
  EXPECT_GT(picks[1], 0);
  EXPECT_GT(picks[2], 0);
  EXPECT_EQ(picks[3], 0);
}

TEST_F(CrossPromoWindow, AFullSizeIconIsDecodedOffTheFrameAndThenShown) {
  StoreList(dir.Path(), {"com.a.zero"});
  const int side = SelfCrossPromoUtils::kMaxIconSide;
  // Replaces the small icon StoreList wrote, so it must follow that call and come before the run
  // reads the folder.
  ASSERT_TRUE(
      WriteFileAtomic(test::IconFile(dir.Path(), 0), test::SolidPng(33, 44, 55, side, side)));
  PromoRun run(dir.Path(), "http://127.0.0.1:1/descriptor", /*fresh=*/false);
  ASSERT_TRUE(run.Finish());
  ASSERT_TRUE(run.image->sprite);
  EXPECT_EQ(run.image->sprite->texture->Width(), side);
  // The three channels differ, so a green of 44 also shows that they were not swapped.
  EXPECT_NEAR(test::SpritePixel(*run.image).g * 255.0f, 44.0f, 0.01f);
}

TEST_F(CrossPromoWindow, OwnAppShowsNoImageAndBothButtonsOpenItsOwnPage) {
  // With a single entry the random pick can only land on the app itself.
  StoreList(dir.Path(), {std::string(test::kOwnId)});
  PromoRun run(dir.Path(), "http://127.0.0.1:1/descriptor", /*fresh=*/false);
  ASSERT_TRUE(run.Finish());
  EXPECT_EQ(run.handler->id, test::kOwnId);
  EXPECT_FALSE(run.image->Enabled());
  EXPECT_FALSE(run.image->sprite);
  EXPECT_TRUE(run.play->Click());
  EXPECT_TRUE(run.ok->Click());
  const std::string own = PromoRun::StorePage(test::kOwnId);
  EXPECT_EQ(run.opener.opened, (std::vector<std::string>{own, own}));
}

TEST_F(CrossPromoWindow, HostileIdStaysInsideTheIdValue) {
  // The id tries to end the value, add a second id parameter and start a fragment. Its literal
  // "%41" checks that '%' itself is escaped: left alone, it would decode to "A" and fail the round
  // trip below.
  const std::string hostile = "a b\"c'&id=evil.app&x=<y>#frag/..\\%41\n";
  StoreList(dir.Path(), {hostile});
  PromoRun run(dir.Path(), "http://127.0.0.1:1/descriptor", /*fresh=*/false);
  ASSERT_TRUE(run.Finish());
  ASSERT_TRUE(run.play->Click());
  ASSERT_EQ(run.opener.opened.size(), 1u);
  const std::string& url = run.opener.opened[0];
  const std::string prefix = std::string(test::kStore) + "/store/apps/details?id=";
  ASSERT_TRUE(url.starts_with(prefix)) << url;
  const std::string value = url.substr(prefix.size());
  // '%' is absent from this set because the escapes themselves need it.
  EXPECT_EQ(value.find_first_of("&=#?/ \"'<>\\\n"), std::string::npos) << url;
  EXPECT_EQ(PercentDecode(value), hostile);
  EXPECT_TRUE(UrlOpener::IsOpenable(url)) << url;
}

TEST_F(CrossPromoWindow, ButtonsWithoutAnOpenerSayWhy) {
  StoreList(dir.Path(), {"com.a.zero"});
  PromoRun run(dir.Path(), "http://127.0.0.1:1/descriptor", /*fresh=*/false);
  ASSERT_TRUE(run.Finish());
  // The opener is withdrawn only after the run has finished, so the buttons are already wired and
  // the click reaches the handler.
  run.engine.Provide<UrlOpener>(nullptr);
  Log::Capture log;
  EXPECT_TRUE(run.play->Click());
  EXPECT_TRUE(test::HasError(log, {"no address opener", "com.a.zero"}));
}

TEST_F(CrossPromoWindow, NoDataFolderMeansNothingRuns) {
  // Capturing starts before the run is built, so an error logged during construction is caught as
  // well as one from Finish().
  Log::Capture log;
  PromoRun run({}, "http://127.0.0.1:1/descriptor", /*fresh=*/false);
  ASSERT_TRUE(run.Finish());
  EXPECT_TRUE(test::HasError(log, {"SelfCrossPromo: no data folder", "CrossPromo"}));
  EXPECT_EQ(run.play->onClick.ListenerCount(), 0);
}

}  // namespace
}  // namespace sr
