// Reading the promotion descriptor, the settings file, and stored icons as sprites.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crosspromo/cross_promo_settings.h"
#include "crosspromo/self_cross_promo_utils.h"
#include "crosspromo/self_cross_promotion_handler.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "tests/support/crosspromo_test_util.h"

namespace sr {
namespace {

// Feeds text and image bytes to the promotion classes directly, with no server, and checks the
// values and log lines that come back. A JSON object always yields a descriptor here, with
// unusable fields turned into zero or empty text, while other input yields nothing and an error.
// Settings follow a gentler rule: each bad entry falls back to its default and is reported. The
// icon tests write files into a temporary folder of their own and read them back through
// SelfCrossPromoUtils. Log captures are opened before the call under test, so that its lines are
// caught.
struct VersionCase {
  const char* document;
  int version;
};

TEST(CrossPromoDescriptor, VersionReadsIntegersAndIntegerStringsElseZero) {
  // A version counts when the whole value is an integer that fits an int. Spaces around the text
  // are ignored and 4.0 passes as 4, but 4.5 is not rounded and "7a" does not become 7.
  // 99999999999 is too large for 32 bits and gives 0 both as a number and as text.
  const std::vector<VersionCase> cases = {
      {R"({"Version": 3})", 3},
      {R"({"Version": "7"})", 7},
      {R"({"Version": "7a"})", 0},
      {R"({"Version": " 12 "})", 12},
      {R"({"Version": "-2"})", -2},
      {R"({"Version": ""})", 0},
      {R"({"Version": 4.0})", 4},
      {R"({"Version": 4.5})", 0},
      {R"({"Version": true})", 0},
      {R"({"Version": null})", 0},
      {R"({"Version": [1]})", 0},
      {R"({"Version": 99999999999})", 0},
      {R"({"Version": "99999999999"})", 0},
      {R"({})", 0},
  };
  SelfCrossPromotionHandler handler;
  for (const VersionCase& c : cases) {
    std::optional<CrossPromoDescriptor> desc = handler.parseResponse(c.document);
    // An unusable version must not make the document fail: there is still a descriptor, with
    // version 0.
    ASSERT_TRUE(desc) << c.document;
    EXPECT_EQ(desc->Version, c.version) << c.document;
  }
}

TEST(CrossPromoDescriptor, ReadsTheAndroidListInOrderWithMissingKeysEmpty) {
  SelfCrossPromotionHandler handler;
  std::optional<CrossPromoDescriptor> desc = handler.parseResponse(R"({
    "Version": 2,
    "AppsList-iOS": [{"AppTitle": "Wrong", "IconUrl": "x", "Id": "ios.only"}],
    "AppsList-Android": [
      {"AppTitle": "First", "IconUrl": "https://a.test/1.png", "Id": "com.a.first"},
      {"Id": "com.a.second"},
      {"AppTitle": 5, "IconUrl": null, "Id": ["x"]},
      "not an app"
    ]})");
  ASSERT_TRUE(desc);
  EXPECT_EQ(desc->Version, 2);
  // Entries that are incomplete, or not even objects, keep their place in the list, so an app's
  // index is its position in the document.
  ASSERT_EQ(desc->AppsCount, 4);
  ASSERT_EQ(desc->Items.size(), 4u);
  EXPECT_EQ(desc->Items[0].AppTitle, "First");
  EXPECT_EQ(desc->Items[0].IconUrl, "https://a.test/1.png");
  EXPECT_EQ(desc->Items[0].Id, "com.a.first");
  EXPECT_EQ(desc->Items[1].AppTitle, "");
  EXPECT_EQ(desc->Items[1].IconUrl, "");
  EXPECT_EQ(desc->Items[1].Id, "com.a.second");
  // A number is turned into text, while null and an array give an empty string.
  EXPECT_EQ(desc->Items[2].AppTitle, "5");
  EXPECT_EQ(desc->Items[2].IconUrl, "");
  EXPECT_EQ(desc->Items[2].Id, "");
  EXPECT_EQ(desc->Items[3].Id, "");
}

TEST(CrossPromoDescriptor, IosOnlyOrMissingListGivesNoApps) {
  SelfCrossPromotionHandler handler;
  // Three ways to have no Android list: only the other platform's key, a key without a suffix, and
  // an object where an array belongs. None of them is a parse error.
  for (const char* doc : {R"({"Version": 1, "AppsList-iOS": [{"Id": "a"}, {"Id": "b"}]})",
                          R"({"Version": 1, "AppsList": [{"Id": "a"}]})",
                          R"({"Version": 1, "AppsList-Android": {"Id": "a"}})"}) {
    std::optional<CrossPromoDescriptor> desc = handler.parseResponse(doc);
    ASSERT_TRUE(desc) << doc;
    EXPECT_EQ(desc->AppsCount, 0) << doc;
    EXPECT_TRUE(desc->Items.empty()) << doc;
  }
}

TEST(CrossPromoDescriptor, TextThatIsNotAJsonObjectIsAParseError) {
  SelfCrossPromotionHandler handler;
  // The middle entries are valid JSON whose top level is not an object. The last one holds the
  // bytes ff and fe, which never occur in UTF-8.
  for (const char* doc : {"", "{", R"({"Version": 1,})", "[1, 2]", "7", "\"text\"", "null",
                          "{\"Id\": \"\xff\xfe\"}"}) {
    // A new capture for each document, so an error logged for an earlier one cannot satisfy the
    // check.
    Log::Capture log;
    EXPECT_FALSE(handler.parseResponse(doc)) << doc;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SelfCrossPromo: Json parse error")) << doc;
  }
}

TEST(CrossPromoSettings, ReadsTheShippedFile) {
  Log::Capture log;
  CrossPromoSettings s =
      CrossPromoSettings::Load(std::filesystem::path(SKYRAMP_SOURCE_DIR) / "assets" /
                               std::string(CrossPromoSettings::kFile));
  EXPECT_EQ(s.storeUrl, "https://play.google.com");
  // Only the scheme is checked, so the address in the shipped file can change without touching
  // this test.
  EXPECT_TRUE(s.configFileUrl.starts_with("https://")) << s.configFileUrl;
  EXPECT_FALSE(s.applicationId.empty());
  EXPECT_TRUE(log.Lines().empty());
}

TEST(CrossPromoSettings, BadOrMissingEntriesKeepDefaultsWithAnErrorEach) {
  const CrossPromoSettings defaults;
  {
    Log::Capture log;
    // One document with three faults: a scheme other than http or https, a number where text
    // belongs, and a missing key. Each needs an error of its own, naming the file given as the
    // second argument.
    CrossPromoSettings s = CrossPromoSettings::Parse(
        R"({"configFileUrl": "file:///etc/passwd", "storeUrl": 5})", "crosspromo.json");
    EXPECT_EQ(s.configFileUrl, defaults.configFileUrl);
    EXPECT_EQ(s.storeUrl, defaults.storeUrl);
    EXPECT_EQ(s.applicationId, defaults.applicationId);
    EXPECT_TRUE(test::HasError(log, {"crosspromo.json", "\"configFileUrl\"", "http(s)"}));
    EXPECT_TRUE(test::HasError(log, {"crosspromo.json", "\"storeUrl\""}));
    EXPECT_TRUE(test::HasError(log, {"crosspromo.json", "\"applicationId\"", "missing"}));
  }
  {
    Log::Capture log;
    CrossPromoSettings s = CrossPromoSettings::Parse("[]", "crosspromo.json");
    EXPECT_EQ(s.storeUrl, defaults.storeUrl);
    EXPECT_TRUE(test::HasError(log, {"crosspromo.json", "not a JSON object"}));
  }
  {
    Log::Capture log;
    // Plain http is accepted as well, and both slashes at the end of the store address are
    // dropped.
    CrossPromoSettings s = CrossPromoSettings::Parse(
        R"({"configFileUrl": "http://h.test/d.json", "storeUrl": "https://s.test//",
            "applicationId": "com.x"})",
        "crosspromo.json");
    EXPECT_EQ(s.configFileUrl, "http://h.test/d.json");
    EXPECT_EQ(s.storeUrl, "https://s.test") << "no slash doubles before the page path";
    EXPECT_EQ(s.applicationId, "com.x");
    EXPECT_TRUE(log.Lines().empty());
  }
}

class CrossPromoUtils : public ::testing::Test {
 protected:
  // Must stay above utils: members are initialised in the order they are declared, and utils takes
  // its path from here.
  test::TempDir dir;
  SelfCrossPromoUtils utils{dir.Path()};
};

TEST_F(CrossPromoUtils, FileNamesLiveInTheDataFolder) {
  EXPECT_EQ(utils.GetSettingsFilePath(), dir.Path() / "Oxbow17_SelfCrossPromo.json");
  EXPECT_EQ(utils.GetImagePath(0), dir.Path() / "SelfCrossPromo_0.png");
  EXPECT_EQ(utils.GetImagePath(12), dir.Path() / "SelfCrossPromo_12.png");
  EXPECT_FALSE(utils.ConfigFileExists());
  ASSERT_TRUE(WriteFileAtomic(utils.GetSettingsFilePath(), "{}"));
  EXPECT_TRUE(utils.ConfigFileExists());
}

TEST_F(CrossPromoUtils, StoredIconBecomesACentredSpriteOfFortyPixelsPerUnit) {
  // Twice as wide as high, so that a swapped width and height would be noticed.
  ASSERT_TRUE(WriteFileAtomic(utils.GetImagePath(1), test::SolidPng(250, 40, 7, 80, 40)));
  Log::Capture log;
  SpritePtr sprite = utils.GetSprite(1);
  ASSERT_TRUE(sprite);
  ASSERT_TRUE(sprite->texture);
  EXPECT_EQ(sprite->texture->Width(), 80);
  EXPECT_EQ(sprite->texture->Height(), 40);
  EXPECT_EQ(sprite->texture->Format(), TextureFormat::Rgba8);
  EXPECT_FALSE(sprite->texture->mipmaps);
  EXPECT_EQ(sprite->rect.x, 0.0f);
  EXPECT_EQ(sprite->rect.y, 0.0f);
  EXPECT_EQ(sprite->rect.width, 80.0f);
  EXPECT_EQ(sprite->rect.height, 40.0f);
  EXPECT_EQ(sprite->pivot, Vec2(0.5f, 0.5f));
  EXPECT_EQ(sprite->pixelsPerUnit, 40.0f);
  // Pixels divided by pixels per unit: 80 / 40 = 2 wide and 40 / 40 = 1 high.
  EXPECT_EQ(sprite->WorldSize(), Vec2(2.0f, 1.0f));
  // The far corner, which is right only if the image was decoded to its last row and column.
  const Vec4 pixel = sprite->texture->GetPixel(79, 39);
  EXPECT_NEAR(pixel.r * 255.0f, 250.0f, 0.01f);
  EXPECT_NEAR(pixel.g * 255.0f, 40.0f, 0.01f);
  EXPECT_NEAR(pixel.b * 255.0f, 7.0f, 0.01f);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CrossPromoUtils, SpriteFromTex2dCopiesTheTexture) {
  TexturePtr source = SelfCrossPromoUtils::LoadPNG(utils.GetImagePath(0));
  EXPECT_FALSE(source) << "no file, no texture";
  ASSERT_TRUE(WriteFileAtomic(utils.GetImagePath(0), test::SolidPng(1, 2, 3)));
  source = SelfCrossPromoUtils::LoadPNG(utils.GetImagePath(0));
  ASSERT_TRUE(source);
  SpritePtr sprite = SelfCrossPromoUtils::SpriteFromTex2d(source);
  ASSERT_TRUE(sprite);
  EXPECT_NE(sprite->texture, source);
  // Changes the first red byte of the source from 1 to 99. The sprite must still show 1, which
  // proves that it has pixels of its own.
  source->EditPixels()[0] = 99;
  EXPECT_NEAR(sprite->texture->GetPixel(0, 0).r * 255.0f, 1.0f, 0.01f);
}

TEST_F(CrossPromoUtils, MissingOrBadIconsGiveNoSpriteAndAnErrorLine) {
  // A 5000 x 1 PNG announces more than an icon may be; the header alone is enough to say so.
  const std::string wide = test::SolidPng(1, 1, 1, 5000, 1);
  struct Case {
    const char* what;
    std::optional<std::string> bytes;
    std::vector<std::string_view> error;
  };
  // A PNG starts with an 8-byte signature and a 25-byte header chunk, so the first 40 bytes keep
  // the size readable and lose the image data.
  const std::vector<Case> cases = {
      {"missing", std::nullopt, {"SelfCrossPromo: no texture"}},
      {"not an image", std::string("<html>404</html>"), {"SelfCrossPromo_0.png", "not a PNG"}},
      {"cut short", test::SolidPng(1, 2, 3).substr(0, 40), {"SelfCrossPromo_0.png"}},
      {"too big", wide, {"SelfCrossPromo_0.png", "5000x1"}},
  };
  for (const Case& c : cases) {
    // Removes the file of the previous case; a case without bytes then really has no icon.
    DeleteFile(utils.GetImagePath(0));
    if (c.bytes) {
      ASSERT_TRUE(WriteFileAtomic(utils.GetImagePath(0), *c.bytes));
    }
    Log::Capture log;
    EXPECT_FALSE(utils.GetSprite(0)) << c.what;
    bool found = false;
    for (const LogLine& line : log.Lines()) {
      // One single error line has to contain all the parts; parts spread over several lines do not
      // count.
      bool all = line.level == LogLevel::Error;
      for (std::string_view part : c.error) all = all && line.text.find(part) != std::string::npos;
      found = found || all;
    }
    EXPECT_TRUE(found) << c.what;
  }
  Log::Capture log;
  EXPECT_FALSE(SelfCrossPromoUtils::SpriteFromTex2d(nullptr));
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace sr
